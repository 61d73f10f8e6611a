// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_view.h"

#include "announced_text.h"
#include "quiet_scroll_bar.h"
#include "text_boundaries.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

// Lays out, scrolls and draws the rows of an editable text, and carries every change through to
// the scroll bar, the screen and a screen reader. A place is either a TextPosition (line, column)
// or a Row (line, wrapped row within it); rowsOf() supplies the wrapping that turns one into the
// other. Edits run through edit() or retraced() into replaced(), while received text arrives
// through showNewest(), which redraws as little as it can. They share top_, the row drawn first,
// and a cache of one line's rows that has to be dropped whenever text or font changes.
void installTextViewAccessibility();

TextView::TextView(const ReceivedBytes& received, QWidget* parent)
    : QAbstractScrollArea(parent), lines_(received)
{
    // The order matters at the end: updateScrollBars() lays out the last line, so metrics_ needs
    // its font before that call.
    installTextViewAccessibility();
    setVerticalScrollBar(new QuietScrollBar(Qt::Vertical));
    // A bar that came and went would change the viewport's width, and with it the wrapping of the
    // lines.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    metrics_.setFont(font());
    // From here on linesWritten() is called back with what was received, and passes it to
    // showNewest().
    lines_.listen(this);
    updateScrollBars();
}

// The bytes are cleared with the view: its next line starts at the first.
void TextView::clear()
{
    lines_.clear();
    startOver();
}

void TextView::setPlainText(const QString& text)
{
    lines_.setText(text);
    startOver();
}

void TextView::startOver()
{
    // Undo steps refer to the text that was just replaced, so they go before anything else is
    // done.
    undo_.clear();
    caret_ = anchor_ = {};
    top_ = {};
    edited();
    if (QAccessible::isActive()) {
        // The old text is not kept, so the removed part is told as empty and the new text as
        // standing at offset 0.
        QAccessibleTextUpdateEvent emptied(this, 0, QString(), announcedSince(lines_, {0, 0}));
        QAccessible::updateAccessibility(&emptied);
    }
    // Comes last, so that the next received text is told from the end of this one.
    knowEnd();
}

void TextView::select(TextPosition anchor, TextPosition caret)
{
    const auto valid = [this](TextPosition at) {
        at.line = std::clamp(at.line, 0, lines_.lines() - 1);
        at.column = std::clamp<qsizetype>(at.column, 0, lines_.lineLength(at.line));
        return at;
    };
    anchor_ = valid(anchor);
    caret_ = valid(caret);
    caretMoved(true);
}

QString TextView::selectedText() const
{
    // The caret may stand before the anchor, while a range is read from its smaller end to its
    // larger.
    return lines_.text(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

qsizetype TextView::offsetOf(TextPosition at) const { return lines_.offsetOf(at); }

TextPosition TextView::positionAt(qsizetype offset) const { return lines_.positionAt(offset); }

// ---- Rows ----

qreal TextView::wrapWidth() const { return std::max(1, viewport()->width() - 2 * margin); }

int TextView::rowsInSight() const
{
    // Counts whole rows only: a height of 100 with a spacing of 16 gives 6. At least 1, so that
    // callers taking one off never go below zero.
    return std::max(1, static_cast<int>(viewport()->height() / metrics_.lineSpacing()));
}

const std::vector<qsizetype>& TextView::rowsOf(int line) const
{
    // Only line number and width are compared, not the text or the font; whoever changes those
    // must set rowsLine_ to -1. The reference returned is to the one shared cache, so a call for
    // another line overwrites what it shows.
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
    // The row is the last one starting at or before the column. With rows starting at 0, 40 and
    // 80, column 39 is in row 0 and column 40 in row 1: a wrap point belongs to the row it begins.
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
    // The counterpart of rowsBefore(). At the last row of the text it stops with count left over,
    // so a result equal to from tells callers that there is no next row.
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
    const QStringView line = lines_.line(row.line);
    const qsizetype to = r + 1 < rows.size() ? rows[r + 1] : line.size();
    // columnAt() counts from the start of the slice, so from is added to get a column of the line
    // before it is moved to a character boundary.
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
    // Measured from the start of the wrapped row, without the margin; characterRect() adds that.
    return metrics_.width(lines_.line(at.line).sliced(from, at.column - from));
}

void TextView::updateScrollBars()
{
    const Row lastPage = rowsBefore(
        {lines_.lines() - 1, static_cast<int>(rowsOf(lines_.lines() - 1).size()) - 1}, rowsInSight() - 1);
    // Changing the range may move the bar's value, which calls scrollContentsBy(); the flag keeps
    // that from overwriting top_.
    scrolling_ = true;
    verticalScrollBar()->setRange(0, lastPage.line);
    verticalScrollBar()->setPageStep(rowsInSight());
    scrolling_ = false;
    // A change or a new width may leave the top line fewer rows, or gone.
    Row top = top_;
    // The line is limited first, since the number of rows to limit against is that of the new
    // line.
    top.line = std::min(top.line, lines_.lines() - 1);
    top.row = std::min(top.row, static_cast<int>(rowsOf(top.line).size()) - 1);
    if (top != top_)
        setTop(top);
}

void TextView::setTop(Row top)
{
    top_ = top;
    scrolling_ = true;
    // The bar knows lines only, so the row within the line is kept in top_ alone, and scrolling_
    // keeps scrollContentsBy() from resetting it to 0.
    verticalScrollBar()->setValue(top.line);
    scrolling_ = false;
    // Moving between two rows of one line leaves the bar's value as it was and causes no scroll,
    // so the repaint is asked for here.
    repaintAll();
}

void TextView::scrollContentsBy(int, int)
{
    // The person moved the bar: the view starts at the first row of the line it stands for.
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
    // Walks down from the top row and gives up once past the viewport's height, so a position far
    // below costs no more than a screenful of rows.
    for (Row r = top_; r < row; r = rowsAfter(r, 1)) {
        y += static_cast<int>(metrics_.lineSpacing());
        if (y > viewport()->height())
            return {};
    }
    const QStringView line = lines_.line(at.line);
    // At the end of a line there is no character to measure; a width of 1 keeps the rectangle from
    // being empty, which would mean out of sight.
    const qreal width = at.column < line.size() ? metrics_.advanceAt(line, at.column) : 1;
    return QRectF(margin + xOf(at), y, width, metrics_.lineSpacing()).toAlignedRect();
}

TextPosition TextView::positionAtPoint(QPoint point) const
{
    // A point above the view counts as in the top row, and one below the text ends at the last
    // row, where rowsAfter() stops.
    const int down = std::max(0, point.y()) / static_cast<int>(metrics_.lineSpacing());
    return inRow(rowsAfter(top_, down), point.x() - margin);
}

// ---- Changes ----

// A tick adds text at the end: the rows before the first written line stay
// as they are drawn and are moved by the scroll, and only the rows from that
// line on are drawn again, so a steady trickle costs a row or two a tick.
void TextView::showNewest(int first, int line)
{
    if (line < 0)
        return;
    // The lines have already changed when this is called, so the cached rows are dropped before
    // anything asks for a layout.
    undo_.received(first);
    rowsLine_ = -1;
    const Row oldTop = top_;
    const TextPosition oldCaret = caret_;
    // What was drawn in rows before first and has to go: a selection, composed text or a visible
    // caret. None of these would be erased by drawing only from first on.
    const bool marked = hasSelection() || !preedit_.isEmpty() || (caretShown_ && oldCaret.line < first);
    preedit_.clear();
    caret_ = anchor_ = {line, lines_.lineLength(line)};
    desiredX_ = -1;
    // updateScrollBars() and ensureVisible() may each ask for a full repaint through repaintAll();
    // held back, the decision is left to repaintSince().
    holdUpdates_ = true;
    updateScrollBars();
    ensureVisible(caret_);
    holdUpdates_ = false;
    repaintSince(first, oldTop, marked);
    announceAdded(first);
    tellCaret();
}

// A screen reader follows received text as it is added at the end, told
// the newest lines of what a tick added. Text a
// tick wrote into an earlier line (the person's edits moved the current line
// up) is not told as added; the reader reads it where the caret goes.
void TextView::announceAdded(int first)
{
    // The last line told may have grown, so a change from that line on still counts as at the end.
    // Fewer lines than were told means that the text was shortened.
    const bool atTheEnd = first >= knownLines_ - 1 && knownLines_ <= lines_.lines();
    if (QAccessible::isActive() && atTheEnd
        && (lines_.lines() > knownLines_ || lines_.lineLength(knownLines_ - 1) > knownLastLength_)) {
        // Begins right after what was last told: with 3 lines known and 5 characters in the last,
        // at {2, 5}.
        const QString added = announcedSince(lines_, {knownLines_ - 1, knownLastLength_});
        QAccessibleTextInsertEvent inserted(this, static_cast<int>(knownEnd_), added);
        QAccessible::updateAccessibility(&inserted);
    }
    // Also when nothing was told, and only after the event, which still needs the old end.
    knowEnd();
}

void TextView::knowEnd()
{
    knownLines_ = lines_.lines();
    knownLastLength_ = lines_.lineLength(knownLines_ - 1);
    // Every line but the last adds one for its break: 5 characters in 2 lines end at offset 6.
    knownEnd_ = lines_.characters() + knownLines_ - 1;
}

void TextView::repaintSince(int first, Row oldTop, bool whole)
{
    const int rows = rowsInSight();
    const int spacing = static_cast<int>(metrics_.lineSpacing());
    int moved = 0;
    // At a fractional scale a row is no whole number of pixels to move.
    const qreal ratio = viewport()->devicePixelRatioF();
    // Moving pixels helps only if the view went down or stayed, its old top row lies before the
    // first written line, and a row is a whole number of device pixels.
    whole = whole || top_ < oldTop || oldTop.line >= first || ratio != std::floor(ratio);
    // Counts the rows scrolled by; once that is a whole view, nothing drawn can be kept.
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
    // Finds where the first written line now stands. With a spacing of 16 and that line five rows
    // below the top, y is 80, and the drawing starts at 64.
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

void TextView::edited()
{
    // For changes of the text: the rows are laid out afresh and the scroll range set before
    // ensureVisible() relies on them. The screen reader is not told here, as it has to hear of the
    // text before the caret.
    rowsLine_ = -1;
    desiredX_ = -1;
    updateScrollBars();
    ensureVisible(caret_);
    restartBlink();
    viewport()->update();
}

void TextView::caretMoved(bool keepSelection)
{
    // Without keepSelection the anchor joins the caret, which is what ends a selection.
    if (!keepSelection)
        anchor_ = caret_;
    ensureVisible(caret_);
    restartBlink();
    viewport()->update();
    tellCaret();
}

void TextView::insert(const QString& text)
{
    edit(std::min(anchor_, caret_), std::max(anchor_, caret_), text, TextUndo::Typing);
}

void TextView::edit(TextPosition from, TextPosition to, const QString& text, TextUndo::Kind kind)
{
    const bool told = QAccessible::isActive();
    // Has to be read before the edit takes it out of lines_; copying it is spared when no screen
    // reader listens.
    const QString removed = told ? lines_.text(from, to) : QString();
    caret_ = undo_.edit(lines_, from, to, text, kind);
    replaced(from, removed, told);
}

// After the text from from to the caret took the place of removed.
void TextView::replaced(TextPosition from, const QString& removed, bool told)
{
    anchor_ = caret_;
    edited();
    knowEnd();
    if (told) {
        // Sent after the layout is up to date. The old text and the new are told at one offset,
        // and the caret after them, since its offset counts in the new text.
        QAccessibleTextUpdateEvent event(this, static_cast<int>(offsetOf(from)), removed,
                                         lines_.text(from, caret_));
        QAccessible::updateAccessibility(&event);
        tellCaret();
    }
}

void TextView::undo()
{
    if (undo_.canUndo())
        retraced(undo_.undo(lines_));
}

void TextView::redo()
{
    if (undo_.canRedo())
        retraced(undo_.redo(lines_));
}

void TextView::retraced(const TextUndo::Change& change)
{
    // Undo and redo have already changed lines_; from here they share the path of an ordinary
    // edit.
    caret_ = change.end;
    replaced(change.from, change.removed, QAccessible::isActive());
}

void TextView::tellCaret()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(this, static_cast<int>(offsetOf(caret_)));
    QAccessible::updateAccessibility(&event);
}

void TextView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void TextView::cut()
{
    // Copied first, as the deletion takes the text away. Without a selection neither call does
    // anything, and the clipboard keeps what it held.
    copy();
    deleteSelection();
}

// Asks whether the clipboard holds anything before asking for its text:
// under X nothing is there before anything was copied.
void TextView::paste(QClipboard::Mode from)
{
    const QMimeData* data = QApplication::clipboard()->mimeData(from);
    if (data && !data->formats().isEmpty() && data->hasText()) {
        undo_.endStep();
        edit(std::min(anchor_, caret_), std::max(anchor_, caret_), data->text(), TextUndo::Other);
    }
}

// Under X a selection is offered as it is made, for a middle click to paste.
void TextView::offerSelection() const
{
    QClipboard* clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TextView::deleteSelection()
{
    if (hasSelection())
        edit(std::min(anchor_, caret_), std::max(anchor_, caret_), {}, TextUndo::Other);
}

// As in Qt's own memos, selecting everything leaves the view where it is.
void TextView::selectAll()
{
    anchor_ = {0, 0};
    // Sets the caret directly, because caretMoved() would scroll to the end of the text.
    caret_ = lines_.end();
    restartBlink();
    viewport()->update();
    offerSelection();
}

// ---- Drawing ----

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
    // One more than the whole rows, for the row cut off by the lower edge.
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
        // Skips rows that end at least one row above the part to draw. With a spacing of 16 and a
        // part starting at 64, the rows at 0, 16 and 32 are skipped and the one at 48 is drawn.
        if (y + 2 * spacing <= dirty.top()) {
            if (next == row)
                break;
            row = next;
            continue;
        }
        const std::vector<qsizetype> starts = rowsOf(row.line);
        const QString line = lines_.line(row.line).toString();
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
            const QRectF band(left, y, right - left, spacing);
            painter.fillRect(band, colours.color(QPalette::Highlight));
            painter.save();
            // The whole row is drawn again, not just the selected characters, so that glyphs keep
            // their places; the clip limits the new colour to the band.
            painter.setClipRect(band);
            painter.setPen(colours.color(QPalette::HighlightedText));
            metrics_.draw(painter, origin, shown, colours.color(QPalette::Highlight));
            painter.restore();
        }

        // A caret at a wrap point is drawn at the start of the next row, as rowOf() has it; only a
        // line's last row also takes its end.
        if (caret_.line == row.line && caret_.column >= start && (caret_.column < end || lastRow)) {
            const qreal x = margin + metrics_.width(shown.first(caret_.column - start));
            // Composed text is not in lines_, so it is painted over what follows the caret,
            // underlined, in place of the caret.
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
        // Follows the caret's rule for wrap points. While dropAt_.line is -1 it matches no row.
        if (dropAt_.line == row.line && dropAt_.column >= start && (dropAt_.column < end || lastRow)) {
            const qreal x = margin + metrics_.width(shown.first(dropAt_.column - start));
            painter.fillRect(QRectF(x, y, 1, spacing), text);
        }
        if (next == row)
            break;
        row = next;
    }
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The cached rows need no reset here, since rowsOf() compares the width itself.
    updateScrollBars();
}

void TextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        metrics_.setFont(font());
        // A new font changes the wrapping at the same line and width, which rowsOf() would not
        // notice.
        rowsLine_ = -1;
        updateScrollBars();
    }
    QAbstractScrollArea::changeEvent(event);
}
