// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view.h"

#include "quiet_scroll_bar.h"
#include "save_as_action.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

CompactView::CompactView(ReceivedBytes& bytes, QWidget* parent) : CompactView(&bytes, parent) {}

CompactView::CompactView(QWidget* parent) : CompactView(nullptr, parent) {}

CompactView::CompactView(ReceivedBytes* shared, QWidget* parent)
    : QAbstractScrollArea(parent),
      ownBytes_(shared ? nullptr : std::make_unique<ReceivedBytes>()),
      lines_(shared ? *shared : *ownBytes_)
{
    lines_.listen(this);
    setVerticalScrollBar(new QuietScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new QuietScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The horizontal bar follows the newest line and is drawn every tick; a
    // bar that covers all its pixels spares the frame beneath it that
    // drawing. Set once the area holds the bars: taking them on clears it.
    // With both bars always on, a new range has nothing to show or hide;
    // laying the bars out again all the same would raise both and draw
    // each anew every tick.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setAttribute(Qt::WA_OpaquePaintEvent);
        disconnect(bar, &QScrollBar::rangeChanged, this, nullptr);
    }
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    measureAdvances();
}

void CompactView::clear()
{
    lines_.clear();
    if (ownBytes_)
        ownBytes_->clear();
    selectNothing();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString CompactView::toPlainText() const
{
    QString text;
    text.reserve(lines_.characters() + lines_.lines());
    for (int i = 0; i < lines_.lines(); ++i) {
        if (i > 0)
            text += u'\n';
        text += lines_.line(i);
    }
    return text;
}

// Shaping a whole line per received line would cost more than receiving
// it; the view's lines are plain characters, so their advances add up.
void CompactView::measureAdvances()
{
    std::array<int, 128> advances{};
    const QFontMetrics metrics(font());
    for (int c = 0; c < 128; ++c)
        advances[c] = metrics.horizontalAdvance(QChar(c));
    lines_.setAdvances(advances);
    glyphs_.setFont(font(), advances);
}

int CompactView::rowsInSight() const
{
    return std::max(1, viewport()->height() / fontMetrics().lineSpacing());
}

void CompactView::updateScrollBars()
{
    const int widest = lines_.widest() + 2 * margin;
    horizontalScrollBar()->setRange(0, std::max(0, widest - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, lines_.lines() - rowsInSight()));
    verticalScrollBar()->setPageStep(rowsInSight());
}

void CompactView::showNewest(int line)
{
    selectNothing();
    updateScrollBars();
    QScrollBar* rows = verticalScrollBar();
    if (line < rows->value())
        rows->setValue(line);
    else if (line >= rows->value() + rowsInSight())
        rows->setValue(line - rowsInSight() + 1);
    const int endX = margin + lines_.lineWidth(line);
    QScrollBar* columns = horizontalScrollBar();
    if (endX < columns->value())
        columns->setValue(std::max(0, endX - viewport()->width() / 2));
    else if (endX > columns->value() + viewport()->width() - margin)
        columns->setValue(endX - viewport()->width() + margin);
    viewport()->update();
}

void CompactView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int first = verticalScrollBar()->value();
    const int last = std::min(lines_.lines(), first + rowsInSight() + 1);
    const int x = margin - horizontalScrollBar()->value();
    const auto [from, to] = selection();
    for (int i = first; i < last; ++i) {
        const int top = (i - first) * metrics.lineSpacing();
        const QStringView text = lines_.line(i);
        const bool selected = i >= from && i <= to;
        if (selected)
            painter.fillRect(QRect(x, top, lines_.width(text) + metrics.averageCharWidth(),
                                   metrics.lineSpacing()),
                             palette().color(QPalette::Highlight));
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QPoint baseline(x, top + metrics.ascent());
        if (!glyphs_.draw(painter, baseline, text))
            painter.drawText(baseline, text.toString());
    }
}

void CompactView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureAdvances();
        updateScrollBars();
    }
}

void CompactView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CompactView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copySelection();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

// A click ends the selection; dragging selects whole lines, the view's
// unit, from the line pressed to the line under the pointer.
void CompactView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressedLine_ = lineAt(event->position().toPoint().y());
        selectNothing();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CompactView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || pressedLine_ < 0)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const int y = event->position().toPoint().y();
    QScrollBar* rows = verticalScrollBar();
    if (y < 0)
        rows->setValue(rows->value() - 1);
    else if (y >= viewport()->height())
        rows->setValue(rows->value() + 1);
    anchor_ = pressedLine_;
    extent_ = lineAt(y);
    viewport()->update();
}

void CompactView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedLine_ = -1;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CompactView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void CompactView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, [this] { copySelection(); });
    copy->setEnabled(anchor_ >= 0);
    menu.addAction(tr("Select &All"), this, [this] { selectAll(); });
    addSaveAsAction(menu, this, [this] { return toPlainText(); });
    menu.exec(event->globalPos());
}

int CompactView::lineAt(int y) const
{
    const int row = verticalScrollBar()->value() + std::max(0, y) / fontMetrics().lineSpacing();
    return std::min(row, lines_.lines() - 1);
}

std::pair<int, int> CompactView::selection() const
{
    if (anchor_ < 0)
        return {-1, -2};
    return {std::min(anchor_, extent_), std::max(anchor_, extent_)};
}

void CompactView::selectAll()
{
    anchor_ = 0;
    extent_ = lines_.lines() - 1;
    viewport()->update();
}

void CompactView::selectNothing()
{
    anchor_ = extent_ = -1;
    viewport()->update();
}

void CompactView::copySelection() const
{
    const auto [from, to] = selection();
    if (from < 0)
        return;
    QString text;
    for (int i = from; i <= std::min(to, lines_.lines() - 1); ++i) {
        if (i > from)
            text += u'\n';
        text += lines_.line(i);
    }
    QApplication::clipboard()->setText(text);
}
