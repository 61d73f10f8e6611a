// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view.h"

#include "quiet_scroll_bar.h"
#include "save_as_action.h"
#include "view_menu.h"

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

// Both public constructors end here; a null shared makes the view create its own bytes. ownBytes_
// is declared before lines_ in the class and so is initialised first, which lines_ needs because
// it is handed a reference to those bytes.
CompactView::CompactView(ReceivedBytes* shared, QWidget* parent)
    : QAbstractScrollArea(parent), ownBytes_(shared ? nullptr : std::make_unique<ReceivedBytes>()),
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
    // The store's advances start out as zeros, so it has no usable widths to give before this
    // call.
    measureAdvances();
}

void CompactView::clear()
{
    lines_.clear();
    if (ownBytes_)
        ownBytes_->clear();
    selectNothing();
    // The ranges are computed from what the store holds, so this has to come after lines_.clear().
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString CompactView::toPlainText() const
{
    QString text;
    // Reserves a break for each line, one more than is needed: "13 " and "10 " ask for 6 + 2
    // characters, and the joined text takes 7.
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
    // The store and the glyphs get the same table, so the widths used for scrolling, selecting and
    // finding a place agree with where the digits are drawn.
    lines_.setAdvances(advances);
    glyphs_.setFont(font(), advances);
}

int CompactView::rowsInSight() const
{
    // Counts whole rows: a height of 100 with a line spacing of 16 gives 6. The minimum of 1
    // matters to showNewest(), which with 0 would scroll to the row after the one it wants to
    // show.
    return std::max(1, viewport()->height() / fontMetrics().lineSpacing());
}

void CompactView::updateScrollBars()
{
    // The horizontal bar counts pixels, the vertical one lines. A widest line of 300 with a margin
    // of 2 on either side needs 304, so in a viewport 200 wide the bar runs from 0 to 104.
    const int widest = lines_.widest() + 2 * margin;
    horizontalScrollBar()->setRange(0, std::max(0, widest - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, lines_.lines() - rowsInSight()));
    verticalScrollBar()->setPageStep(rowsInSight());
}

void CompactView::showNewest(int line)
{
    selectNothing();
    // A scroll bar keeps its value within its range, so the ranges have to take in the new text
    // before the values below are set.
    updateScrollBars();
    QScrollBar* rows = verticalScrollBar();
    if (line < rows->value())
        rows->setValue(line);
    else if (line >= rows->value() + rowsInSight())
        rows->setValue(line - rowsInSight() + 1);
    // The bar moves only when the line's end is out of sight. An end left of the view is brought
    // to its middle, one too far right to a margin from the right edge: with a width of 200 and
    // the bar at 0, an end at 500 lies past 198 and moves the bar to 302.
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
    // One row more than the whole ones, for a line cut off by the bottom edge.
    const int last = std::min(lines_.lines(), first + rowsInSight() + 1);
    const int x = margin - horizontalScrollBar()->value();
    const auto [from, to] = selection();
    const QColor text = palette().color(QPalette::Text);
    for (int i = first; i < last; ++i) {
        const int top = (i - first) * metrics.lineSpacing();
        const QStringView line = lines_.line(i);
        const QPoint baseline(x, top + metrics.ascent());
        // Draws in whatever pen the painter has, so it serves for the plain and the highlighted
        // pass. The glyphs refuse a line before painting any of it, so the fallback does not land
        // on a half-drawn one.
        const auto draw = [&] {
            if (!glyphs_.draw(painter, baseline, line))
                painter.drawText(baseline, line.toString());
        };
        painter.setPen(text);
        draw();
        if (!hasSelection() || i < from.line || i > to.line)
            continue;
        // The selected part, drawn again over its highlight; a selected
        // break shows as a blank's width after the line.
        const qsizetype start = i == from.line ? std::min(from.column, line.size()) : 0;
        const qsizetype end = i == to.line ? std::min(to.column, line.size()) : line.size();
        const int left = x + lines_.width(line.first(start));
        int right = x + lines_.width(line.first(end));
        if (i < to.line)
            right += metrics.averageCharWidth();
        const QRect band(left, top, right - left, metrics.lineSpacing());
        painter.fillRect(band, palette().color(QPalette::Highlight));
        // The whole line is drawn again, and the clip confines it to the band. Without the
        // restore, the rows after this one would be clipped to the same band.
        painter.save();
        painter.setClipRect(band);
        painter.setPen(palette().color(QPalette::HighlightedText));
        draw();
        painter.restore();
    }
}

void CompactView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The horizontal range follows from the widths, so the new font is measured first.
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

void CompactView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    viewmenu::add(menu, viewmenu::copy(), QKeySequence::Copy, hasSelection(), [this] { copySelection(); });
    menu.addSeparator();
    viewmenu::add(menu, viewmenu::selectAll(), QKeySequence::SelectAll, true, [this] { selectAll(); });
    menu.addSeparator();
    QAction* hexForm = menu.addAction(tr("&Hexadecimal"));
    hexForm->setCheckable(true);
    // Set before the signal is connected, so that opening the menu in hexadecimal form does not
    // itself call setHex() and emit hexChosen().
    hexForm->setChecked(hex());
    connect(hexForm, &QAction::toggled, this, [this](bool checked) {
        setHex(checked);
        emit hexChosen(checked);
    });
    addSaveAsAction(menu, this, [this] { return toPlainText(); });
    menu.exec(event->globalPos());
}

int CompactView::lineAt(int y) const
{
    // A point above the view counts as its top row, one below the text as the last line. With the
    // bar at 10 and a spacing of 16, y = 40 is row 12.
    const int row = verticalScrollBar()->value() + std::max(0, y) / fontMetrics().lineSpacing();
    return std::min(row, lines_.lines() - 1);
}

// The place nearest to a point: the column whose left edge is closest.
CompactView::Place CompactView::placeAt(QPoint point) const
{
    const int line = lineAt(point.y());
    // Undoes the offset paintEvent() draws with, giving the distance from the start of the text.
    const int x = point.x() - margin + horizontalScrollBar()->value();
    const QStringView text = lines_.line(line);
    int left = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const int advance = lines_.width(text.sliced(k, 1));
        // Half an advance decides: with characters 8 wide, x below 4 is column 0 and x from 4 to
        // 11 is column 1.
        if (x < left + advance / 2)
            return {line, k};
        left += advance;
    }
    return {line, text.size()};
}

QString CompactView::selectedText() const
{
    const auto [from, to] = selection();
    QString text;
    for (int i = from.line; i <= to.line && i < lines_.lines(); ++i) {
        const QStringView line = lines_.line(i);
        const qsizetype start = i == from.line ? std::min(from.column, line.size()) : 0;
        const qsizetype end = i == to.line ? std::min(to.column, line.size()) : line.size();
        if (i > from.line)
            text += u'\n';
        text += line.sliced(start, std::max<qsizetype>(0, end - start));
    }
    return text;
}

void CompactView::selectAll()
{
    anchor_ = {};
    extent_ = {lines_.lines() - 1, lines_.line(lines_.lines() - 1).size()};
    offerSelection();
    viewport()->update();
}

void CompactView::selectNothing()
{
    // Asked before the places are reset, as afterwards there is no selection to see and the old
    // highlight would stay on screen.
    if (hasSelection())
        viewport()->update();
    anchor_ = extent_ = {};
    // Two equal ends tell extendTo() that no number or line is picked, so a drag goes by
    // characters.
    picked_ = {};
}

void CompactView::copySelection() const
{
    // With nothing selected, the clipboard keeps what it has.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

// Under X a selection is offered as it is made, for a middle click to paste.
void CompactView::offerSelection() const
{
    QClipboard* clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}
