// SPDX-License-Identifier: GPL-3.0-or-later
// What the text receive view draws: the rows in sight with the selection,
// the caret, text being composed and where a drag would drop; and after a
// tick, only the rows it changed.
#include "text_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

void TextView::repaintSince(int first, Row oldTop, bool whole)
{
    const int rows = rowsInSight();
    const int spacing = static_cast<int>(metrics_.lineSpacing());
    int moved = 0;
    // At a fractional scale a row is no whole number of pixels to move.
    const qreal ratio = viewport()->devicePixelRatioF();
    whole = whole || top_ < oldTop || oldTop.line >= first || ratio != std::floor(ratio);
    for (Row r = oldTop; !whole && r < top_; r = rowsAfter(r, 1))
        whole = ++moved >= rows;
    if (whole) {
        viewport()->update();
        return;
    }
    if (moved > 0) {
        viewport()->scroll(0, -moved * spacing);
        // What the row scrolled out reached into the new top row goes.
        viewport()->update(0, 0, viewport()->width(), spacing);
    }
    int y = 0;
    for (Row r = top_; r < Row{first, 0} && y < viewport()->height(); r = rowsAfter(r, 1))
        y += spacing;
    // From the row before: the new glyphs may reach up into it.
    y = std::max(0, y - spacing);
    viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
}

void TextView::repaintAll()
{
    if (!holdUpdates_)
        viewport()->update();
}

void TextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(metrics_.font());
    const QPalette& colours = palette();
    const QColor text = colours.color(QPalette::Text);
    const QColor base = colours.color(QPalette::Base);
    const TextPosition from = std::min(anchor_, caret_);
    const TextPosition to = std::max(anchor_, caret_);
    const qreal spacing = metrics_.lineSpacing();
    const int rows = rowsInSight() + 1;
    // The rows next to the part drawn are drawn too, clipped to it, for
    // what their descenders and accents reach into it.
    const QRect dirty = event->rect();
    Row row = top_;
    for (int k = 0; k < rows; ++k) {
        const qreal y = k * spacing;
        if (y > dirty.bottom() + spacing)
            break;
        const Row next = rowsAfter(row, 1);
        if (y + 2 * spacing <= dirty.top()) {
            if (next == row)
                break;
            row = next;
            continue;
        }
        const std::vector<qsizetype> starts = rowsOf(row.line);
        const QString line = lines_.line(row.line);
        const auto r = static_cast<std::size_t>(row.row);
        const qsizetype start = starts[r];
        const bool lastRow = r + 1 == starts.size();
        const qsizetype end = lastRow ? line.size() : starts[r + 1];
        const QStringView shown = QStringView(line).sliced(start, end - start);
        const QPointF origin(margin, y + metrics_.ascent());
        painter.setPen(text);
        metrics_.draw(painter, origin, shown, base);

        // The selected part, drawn again over its highlight.
        const TextPosition rowStart{row.line, start};
        const TextPosition rowEnd{row.line, end};
        if (from < to && from <= rowEnd && to > rowStart) {
            const qsizetype a = from < rowStart ? start : from.column;
            const qsizetype b = to > rowEnd ? end : to.column;
            qreal left = margin + metrics_.width(shown.first(a - start));
            qreal right = margin + metrics_.width(shown.first(b - start));
            if (lastRow && to.line > row.line)
                right += metrics_.advance(u' ');  // the break is selected too
            paintSelected(painter, QRectF(left, y, right - left, spacing),
                          [&] { metrics_.draw(painter, origin, shown, colours.color(QPalette::Highlight)); });
        }

        if (caret_.line == row.line && caret_.column >= start && (caret_.column < end || lastRow)) {
            const qreal x = margin + metrics_.width(shown.first(caret_.column - start));
            if (!preedit_.isEmpty()) {
                const QRectF box(x, y, metrics_.width(preedit_), spacing);
                painter.fillRect(box, base);
                painter.setPen(text);
                metrics_.draw(painter, QPointF(x, origin.y()), preedit_, base);
                painter.drawLine(QPointF(box.left(), box.bottom() - 1),
                                 QPointF(box.right(), box.bottom() - 1));
            } else if (caretShown_) {
                painter.fillRect(QRectF(x, y, 1, spacing), text);
            }
        }
        if (dropAt_.line == row.line && dropAt_.column >= start && (dropAt_.column < end || lastRow)) {
            const qreal x = margin + metrics_.width(shown.first(dropAt_.column - start));
            painter.fillRect(QRectF(x, y, 1, spacing), text);
        }
        if (next == row)
            break;
        row = next;
    }
}
