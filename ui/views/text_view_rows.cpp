// SPDX-License-Identifier: GPL-3.0-or-later
// How the text receive view lays its lines out in rows: a line wraps at the
// viewport's width when its rows are asked for (the line laid out last is
// kept), the vertical scroll bar counts lines while the view's top is a row
// of one, and a place and a point in the viewport are found from each other.
#include "text_view.h"

#include "text_boundaries.h"

#include <QScrollBar>
#include <algorithm>

qreal TextView::wrapWidth() const { return std::max(1, viewport()->width() - 2 * margin); }

const std::vector<qsizetype>& TextView::rowsOf(int line) const
{
    if (line != rowsLine_ || wrapWidth() != rowsWidth_) {
        metrics_.wrap(lines_.line(line), wrapWidth(), rows_);
        rowsLine_ = line;
        rowsWidth_ = wrapWidth();
    }
    return rows_;
}

int TextView::rowOf(TextPosition at) const
{
    const std::vector<qsizetype>& rows = rowsOf(at.line);
    return static_cast<int>(std::upper_bound(rows.begin(), rows.end(), at.column) - rows.begin()) - 1;
}

TextView::Row TextView::rowsBefore(Row from, int count) const
{
    while (count > 0 && (from.line > 0 || from.row > 0)) {
        if (from.row > 0) {
            const int step = std::min(count, from.row);
            from.row -= step;
            count -= step;
        } else {
            --from.line;
            from.row = static_cast<int>(rowsOf(from.line).size()) - 1;
            --count;
        }
    }
    return from;
}

TextView::Row TextView::rowsAfter(Row from, int count) const
{
    const int last = lines_.lines() - 1;
    while (count > 0) {
        const int rows = static_cast<int>(rowsOf(from.line).size());
        if (from.row + 1 < rows) {
            const int step = std::min(count, rows - 1 - from.row);
            from.row += step;
            count -= step;
        } else if (from.line < last) {
            from = {from.line + 1, 0};
            --count;
        } else {
            break;
        }
    }
    return from;
}

TextPosition TextView::inRow(Row row, qreal x) const
{
    const std::vector<qsizetype> rows = rowsOf(row.line);
    const auto r = static_cast<std::size_t>(row.row);
    const qsizetype from = rows[r];
    const QString line = lines_.line(row.line);
    const qsizetype to = r + 1 < rows.size() ? rows[r + 1] : line.size();
    qsizetype column =
        textboundaries::characterBoundary(line, from + metrics_.columnAt(line.sliced(from, to - from), x));
    // The end of a wrapped row is the start of the next: stay on this one.
    if (column >= to && r + 1 < rows.size() && to > from)
        column = std::max(from, textboundaries::previousCharacter(line, to));
    return {row.line, column};
}

qreal TextView::xOf(TextPosition at) const
{
    const std::vector<qsizetype>& rows = rowsOf(at.line);
    const qsizetype from = rows[static_cast<std::size_t>(rowOf(at))];
    return metrics_.width(lines_.line(at.line).sliced(from, at.column - from));
}

// As in Qt's fields, the last page keeps a margin below the last row.
TextView::Row TextView::lastPage() const
{
    const int last = lines_.lines() - 1;
    const int rows =
        std::max(1, static_cast<int>((viewport()->height() - documentMargin) / metrics_.lineSpacing()));
    return rowsBefore({last, static_cast<int>(rowsOf(last).size()) - 1}, rows - 1);
}

void TextView::updateScrollBars()
{
    scrolling_ = true;
    verticalScrollBar()->setRange(0, lastPage().line);
    verticalScrollBar()->setPageStep(rowsInSight());
    scrolling_ = false;
    // A change or a new width may leave the top line fewer rows, or gone.
    Row top = top_;
    top.line = std::min(top.line, lines_.lines() - 1);
    top.row = std::min(top.row, static_cast<int>(rowsOf(top.line).size()) - 1);
    if (top != top_)
        setTop(top);
}

void TextView::setTop(Row top)
{
    top_ = top;
    scrolling_ = true;
    verticalScrollBar()->setValue(top.line);
    scrolling_ = false;
    repaintAll();
}

void TextView::scrollContentsBy(int, int)
{
    if (!scrolling_)
        top_ = {verticalScrollBar()->value(), 0};
    repaintAll();
}

void TextView::ensureVisible(TextPosition at)
{
    const Row row{at.line, rowOf(at)};
    if (row < top_) {
        setTop(row);
        return;
    }
    if (rowsAfter(top_, rowsInSight() - 1) < row)
        setTop(rowsBefore(row, rowsInSight() - 1));
}

QRect TextView::characterRect(TextPosition at) const
{
    const Row row{at.line, rowOf(at)};
    if (row < top_)
        return {};
    int y = 0;
    for (Row r = top_; r < row; r = rowsAfter(r, 1)) {
        y += static_cast<int>(metrics_.lineSpacing());
        if (y > viewport()->height())
            return {};
    }
    const QString line = lines_.line(at.line);
    const qreal width = at.column < line.size() ? metrics_.advanceAt(line, at.column) : 1;
    return QRectF(margin + xOf(at), y, width, metrics_.lineSpacing()).toAlignedRect();
}

TextPosition TextView::positionAtPoint(QPoint point) const
{
    const int down = std::max(0, point.y()) / static_cast<int>(metrics_.lineSpacing());
    return inRow(rowsAfter(top_, down), point.x() - margin);
}
