#include "compact_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

CompactView::CompactView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    measureAdvances();
}

void CompactView::clear()
{
    lines_.clear();
    allSelected_ = false;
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
    updateScrollBars();
    QScrollBar* rows = verticalScrollBar();
    if (line < rows->value())
        rows->setValue(line);
    else if (line >= rows->value() + rowsInSight())
        rows->setValue(line - rowsInSight() + 1);
    const int endX = margin + lines_.width(lines_.line(line));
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
    if (allSelected_)
        painter.setPen(palette().color(QPalette::HighlightedText));
    for (int i = first; i < last; ++i) {
        const int top = (i - first) * metrics.lineSpacing();
        const QString text = lines_.line(i).toString();
        if (allSelected_)
            painter.fillRect(QRect(x, top, lines_.width(text) + metrics.averageCharWidth(),
                                   metrics.lineSpacing()),
                             palette().color(QPalette::Highlight));
        painter.drawText(x, top + metrics.ascent(), text);
    }
}

void CompactView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        measureAdvances();
    QAbstractScrollArea::changeEvent(event);
}

void CompactView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CompactView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        allSelected_ = true;
        viewport()->update();
    } else if (event->matches(QKeySequence::Copy)) {
        if (allSelected_)
            copyAll();
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CompactView::mousePressEvent(QMouseEvent* event)
{
    if (allSelected_ && event->button() == Qt::LeftButton) {
        allSelected_ = false;
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CompactView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void CompactView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, [this] { copyAll(); });
    copy->setEnabled(allSelected_);
    menu.addAction(tr("Select &All"), this, [this] {
        allSelected_ = true;
        viewport()->update();
    });
    menu.exec(event->globalPos());
}

void CompactView::copyAll() const
{
    QApplication::clipboard()->setText(toPlainText());
}
