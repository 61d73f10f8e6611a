// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view.h"

#include "line_tool_tip.h"
#include "quiet_scroll_bar.h"

#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// Draws, scrolls and selects over a store of lines. Painting, hit testing and copying all fetch
// lines from that store by number; the vertical bar counts lines, the horizontal one pixels.
// Written lines reach showNewest, which drops the selection, renews the ranges and only then
// scrolls. Widths come from a table of character advances, measured at construction and again when
// the font changes.
CompactView::CompactView(ReceivedBytes& bytes, QWidget* parent) : CompactView(&bytes, parent) {}

CompactView::CompactView(QWidget* parent) : CompactView(nullptr, parent) {}

// A null shared makes the view create its own bytes. ownBytes_ is declared before lines_, so the
// bytes exist when lines_ is built on them and are destroyed after it.
CompactView::CompactView(ReceivedBytes* shared, QWidget* parent)
    : ReceiveView(parent), ownBytes_(shared ? nullptr : std::make_unique<ReceivedBytes>()),
      lines_(shared ? *shared : *ownBytes_)
{
    lines_.listen(this);
    setHorizontalScrollBar(new QuietScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    // One break is reserved per line, one more than the joined text needs, as none follows the
    // last line.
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
    // Lines and glyphs get the same table, so the widths used for scrolling and selecting match
    // those used for drawing.
    std::array<int, 128> advances{};
    const QFontMetrics metrics(font());
    for (int c = 0; c < 128; ++c)
        advances[c] = metrics.horizontalAdvance(QChar(c));
    lines_.setAdvances(advances);
    glyphs_.setFont(font(), advances);
}

// The vertical maximum is the top line that puts the last line on the bottom row: 100 lines with
// 30 in sight give 0 to 70. When everything fits, the range is 0 to 0.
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
    // In a viewport 400 wide, a line ending at 1000 scrolls to 602, leaving the margin free. If
    // the next ends at 700 it is still in sight and nothing moves; one ending at 500 lies left of
    // the view and scrolls to 300, its end in the middle.
    const int endX = margin + lines_.lineWidth(line);
    QScrollBar* columns = horizontalScrollBar();
    if (endX < columns->value())
        columns->setValue(std::max(0, endX - viewport()->width() / 2));
    else if (endX > columns->value() + viewport()->width() - margin)
        columns->setValue(endX - viewport()->width() + margin);
    viewport()->update();
}

void CompactView::select(Place anchor, Place extent)
{
    anchor_ = anchor;
    caret_ = extent;
    picked_ = {};
    updateScrollBars();
    QScrollBar* rows = verticalScrollBar();
    QScrollBar* columns = horizontalScrollBar();
    // The anchor last, so that of a match wider than the view its start shows.
    for (const Place& at : {extent, anchor}) {
        if (at.line < rows->value())
            rows->setValue(at.line);
        else if (at.line >= rows->value() + rowsInSight())
            rows->setValue(at.line - rowsInSight() + 1);
        const QString line = lines_.line(at.line);
        // The column may lie past the line's end; first() must not be asked for more characters
        // than there are.
        const int x = margin + lines_.width(line.first(std::min(at.column, line.size())));
        if (x < columns->value() + margin)
            columns->setValue(x - margin);
        else if (x > columns->value() + viewport()->width() - margin)
            columns->setValue(x - viewport()->width() + margin);
    }
    offerSelection();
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
    const QColor text = palette().color(QPalette::Text);
    for (int i = first; i < last; ++i) {
        const int top = (i - first) * metrics.lineSpacing();
        const QString read = lines_.line(i);
        const QStringView line = read;
        const QPoint baseline(x, top + metrics.ascent());
        // Shared by the plain and the selected pass, so both put the text at the same baseline.
        // drawText steps in for a line the glyphs decline to draw.
        const auto draw = [&] {
            if (!glyphs_.draw(painter, baseline, line))
                painter.drawText(baseline, read);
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
        paintSelected(painter, QRect(left, top, right - left, metrics.lineSpacing()), draw);
    }
}

void CompactView::addFormEntries(QMenu& menu)
{
    menu.addSeparator();
    QAction* hexForm = menu.addAction(tr("&Hexadecimal"));
    hexForm->setCheckable(true);
    // Set before toggled is connected; otherwise opening the menu in hexadecimal form would
    // already emit hexChosen.
    hexForm->setChecked(hex());
    connect(hexForm, &QAction::toggled, this, [this](bool checked) {
        setHex(checked);
        emit hexChosen(checked);
    });
}

bool CompactView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const int spacing = fontMetrics().lineSpacing();
    const int row = std::max(0, help.pos().y()) / spacing;
    const int line = verticalScrollBar()->value() + row;
    // The rectangle is the whole row under the pointer: with a spacing of 18, y 40 is row 2, from
    // 36 on. Below the last line, -1 stands for no line.
    return showLineToolTip(help, viewport(), QRect(0, row * spacing, viewport()->width(), spacing),
                           line < lines_.lines() ? line : -1, lines_);
}

int CompactView::lineAt(int y) const
{
    const int row = verticalScrollBar()->value() + std::max(0, y) / fontMetrics().lineSpacing();
    return std::min(row, lines_.lines() - 1);
}

// The place nearest to a point: the column whose left edge is closest.
CompactView::Place CompactView::placeAt(QPoint point) const
{
    const int line = lineAt(point.y());
    // Turns the viewport's x into a distance from the line's start, undoing the offset that
    // painting applies.
    const int x = point.x() - margin + horizontalScrollBar()->value();
    const QString text = lines_.line(line);
    int left = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        // With advances of 8, x 3 gives column 0, x 4 to 11 column 1 and x 12 column 2: a
        // character's right half belongs to the place after it.
        const int advance = lines_.width(QStringView(text).sliced(k, 1));
        if (x < left + advance / 2)
            return {line, k};
        left += advance;
    }
    return {line, text.size()};
}

QString CompactView::textBetween(Place from, Place to) const
{
    QString text;
    for (int i = from.line; i <= to.line && i < lines_.lines(); ++i) {
        const QString line = lines_.line(i);
        const qsizetype start = i == from.line ? std::min(from.column, line.size()) : 0;
        const qsizetype end = i == to.line ? std::min(to.column, line.size()) : line.size();
        // The break goes before each line but the first, so a selection ending at column 0 of the
        // next line still copies its break.
        if (i > from.line)
            text += u'\n';
        text += QStringView(line).sliced(start, std::max<qsizetype>(0, end - start));
    }
    return text;
}

void CompactView::selectNothing()
{
    // Asked before the places are reset, since afterwards no selection is left to tell that a
    // highlight needs erasing.
    if (hasSelection())
        viewport()->update();
    anchor_ = caret_ = {};
    picked_ = {};
}
