// SPDX-License-Identifier: GPL-3.0-or-later
// What the keyboard and input methods do in the text receive view.
#include "text_view.h"

#include "text_boundaries.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <tuple>

// ---- Keys ----

TextPosition TextView::moved(int key, Qt::KeyboardModifiers modifiers)
{
    using namespace textboundaries;
    const bool control = modifiers & Qt::ControlModifier;
    TextPosition at = caret_;
    const int lastLine = lines_.lines() - 1;
    const QString line = lines_.line(at.line);
    const qsizetype length = line.size();
    // Up on the first row and Down on the last leave the caret, as in Qt's
    // fields, unless they select: then they go on to the text's start or end.
    const auto verticalBy = [&](int rows, bool toTheEnds) {
        if (desiredX_ < 0)
            desiredX_ = xOf(caret_);
        const Row from{at.line, rowOf(at)};
        const Row to = rows < 0 ? rowsBefore(from, -rows) : rowsAfter(from, rows);
        if (to == from && !toTheEnds)
            return at;
        if (to == from)
            return rows < 0 ? TextPosition{0, 0} : lines_.end();
        return inRow(to, desiredX_);
    };
    const bool selecting = modifiers & Qt::ShiftModifier;
    // A step past either end of a line goes on to the next or previous line.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && (at.column == 0 || at.column == length)) {
        if (key == Qt::Key_Left && at.column == 0)
            return at.line > 0 ? TextPosition{at.line - 1, lines_.lineLength(at.line - 1)} : at;
        if (key == Qt::Key_Right && at.column == length)
            return at.line < lastLine ? TextPosition{at.line + 1, 0} : at;
    }
    switch (key) {
    case Qt::Key_Left:
        return {at.line, control ? previousWord(line, at.column) : previousCharacter(line, at.column)};
    case Qt::Key_Right:
        return {at.line, control ? nextWord(line, at.column) : nextCharacter(line, at.column)};
    case Qt::Key_Up: return verticalBy(-1, selecting);
    case Qt::Key_Down: return verticalBy(1, selecting);
    case Qt::Key_PageUp: return paged(false);
    case Qt::Key_PageDown: return paged(true);
    case Qt::Key_Home: {
        if (control)
            return {0, 0};
        return {at.line, rowsOf(at.line)[static_cast<std::size_t>(rowOf(at))]};
    }
    case Qt::Key_End: {
        if (control)
            return lines_.end();
        const std::vector<qsizetype>& rows = rowsOf(at.line);
        const auto next = static_cast<std::size_t>(rowOf(at)) + 1;
        return {at.line, next < rows.size() ? previousCharacter(line, rows[next]) : length};
    }
    default: return at;
    }
}

// A page turns as in Qt's fields: down by the rows wholly in sight (the
// margin those keep above the first line counts), no further than the last
// page, up by the rows in sight. The caret keeps its height on the screen
// over a run of pages: down, the first row at or below it, up, the last at
// or above it. Where no page is left, it goes to the last or first row.
TextPosition TextView::paged(bool down)
{
    ensureVisible(caret_);
    if (desiredX_ < 0)
        desiredX_ = xOf(caret_);
    const qreal spacing = metrics_.lineSpacing();
    const int height = viewport()->height();
    const auto above = [](Row top) { return top == Row{} ? documentMargin : 0; };
    const Row from{caret_.line, rowOf(caret_)};
    if (pagedCaret_ != caret_) {
        int row = 0;
        for (Row r = top_; r < from; r = rowsAfter(r, 1))
            ++row;
        pagedY_ = above(top_) + row * spacing;
    }
    pagedCaret_ = caret_;
    const Row last{lines_.lines() - 1, static_cast<int>(rowsOf(lines_.lines() - 1).size()) - 1};
    Row to;
    if (down) {
        const int whole = std::max(1, static_cast<int>((height - above(top_)) / spacing));
        if (rowsAfter(top_, whole - 1) == last) {
            to = last;
        } else {
            setTop(std::min(rowsAfter(top_, whole), lastPage()));
            to = rowsAfter(top_, std::max(0, static_cast<int>(std::ceil((pagedY_ - above(top_)) / spacing))));
        }
    } else if (top_ == Row{}) {
        to = {};
    } else {
        setTop(rowsBefore(top_, rowsInSight()));
        const int row = static_cast<int>(std::floor((pagedY_ - above(top_)) / spacing));
        to = row < 0 ? rowsBefore(top_, -row) : rowsAfter(top_, row);
    }
    if (to == from)
        return caret_;
    pagedCaret_ = inRow(to, desiredX_);
    return pagedCaret_;
}

bool TextView::handleMovement(QKeyEvent* event)
{
    static const std::initializer_list<int> keys = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                                                    Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                                    Qt::Key_Home, Qt::Key_End};
    if (std::find(keys.begin(), keys.end(), event->key()) == keys.end())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                          || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    // Ctrl+Up and Ctrl+Down scroll a row and leave the caret where it is.
    if (vertical && modifiers == Qt::ControlModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        setTop(event->key() == Qt::Key_Up ? rowsBefore(top_, 1) : rowsAfter(top_, 1));
        return true;
    }
    if (!extend && hasSelection() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
        && !(modifiers & Qt::ControlModifier)) {
        // An arrow ends a selection at the side it points to.
        caret_ = event->key() == Qt::Key_Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
    } else {
        caret_ = moved(event->key(), modifiers);
    }
    if (!vertical)
        desiredX_ = -1;
    undo_.endStep();
    caretMoved(extend);
    if (extend)
        offerSelection();
    return true;
}

// The desktop's other keys for the ends of a line (Ctrl+E under X) do as
// Home and End do.
bool TextView::handleLineEndAlias(QKeyEvent* event)
{
    static const std::initializer_list<std::tuple<QKeySequence::StandardKey, Qt::Key, Qt::KeyboardModifiers>>
        aliases = {{QKeySequence::MoveToStartOfLine, Qt::Key_Home, Qt::NoModifier},
                   {QKeySequence::MoveToEndOfLine, Qt::Key_End, Qt::NoModifier},
                   {QKeySequence::SelectStartOfLine, Qt::Key_Home, Qt::ShiftModifier},
                   {QKeySequence::SelectEndOfLine, Qt::Key_End, Qt::ShiftModifier}};
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)
        return false;
    for (const auto& [standard, key, modifiers] : aliases) {
        if (event->matches(standard)) {
            QKeyEvent alias(QEvent::KeyPress, key, modifiers);
            return handleMovement(&alias);
        }
    }
    return false;
}

// Backspace takes back the code point before the caret, Delete the
// character after it, and with Ctrl both a word; any of them a selection.
bool TextView::handleDeletion(QKeyEvent* event)
{
    // Where the desktop's keys have it (Ctrl+K under X): from the anchor to
    // the end of the caret's line.
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        if (const TextPosition end{caret_.line, lines_.lineLength(caret_.line)}; anchor_ != end)
            edit(std::min(anchor_, end), std::max(anchor_, end), {}, TextUndo::Other);
        return true;
    }
    const bool wordBack = event->matches(QKeySequence::DeleteStartOfWord);
    const bool wordOn = event->matches(QKeySequence::DeleteEndOfWord);
    const bool back =
        wordBack || (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier));
    const bool on = wordOn || (event->key() == Qt::Key_Delete && !(event->modifiers() & ~Qt::KeypadModifier));
    if (!back && !on)
        return false;
    if (hasSelection()) {
        edit(std::min(anchor_, caret_), std::max(anchor_, caret_), {}, TextUndo::Other);
        return true;
    }
    TextPosition from = caret_;
    TextPosition to = caret_;
    if (wordBack || wordOn) {
        (wordBack ? from : to) = moved(wordBack ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
    } else if (back) {
        from = caret_.column > 0
                   ? TextPosition{caret_.line,
                                  textboundaries::previousCodePoint(lines_.line(caret_.line), caret_.column)}
                   : moved(Qt::Key_Left, Qt::NoModifier);
    } else {
        to = moved(Qt::Key_Right, Qt::NoModifier);
    }
    if (from != to)
        edit(from, to, {}, back ? TextUndo::Backspace : TextUndo::Delete);
    return true;
}

namespace {

// The printable characters a key types. Ctrl with a key is a command, but
// Ctrl with Alt is how some systems send AltGr, whose characters are typed.
QString typedText(const QKeyEvent& event)
{
    QString text = event.text();
    const bool command = (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    if (command
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); }))
        return {};
    return text;
}

// Ctrl+Z takes back; Ctrl+Shift+Z and Ctrl+Y do again, whatever the
// desktop's own keys for them.
bool isUndo(const QKeyEvent& event)
{
    return event.matches(QKeySequence::Undo)
           || (event.key() == Qt::Key_Z && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

bool isRedo(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return event.matches(QKeySequence::Redo)
           || (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
           || (event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier);
}

}  // namespace

// After Select All and Copy, which the receive views share.
bool TextView::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    if (isUndo(*event)) {
        undo();
    } else if (isRedo(*event)) {
        redo();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (handleLineEndAlias(event) || handleMovement(event) || handleDeletion(event)) {
        // moved the caret, or deleted
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        insert(QStringLiteral("\n"));
    } else if (const QString text = typedText(*event); !text.isEmpty()) {
        insert(text);
    } else {
        return false;
    }
    return true;
}

// ---- Input methods (and the composing of dead keys) ----

void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->replacementLength() > 0 && !hasSelection()) {
        const qsizetype from = std::max<qsizetype>(0, caret_.column + event->replacementStart());
        anchor_ = {caret_.line, from};
        caret_.column = std::min(lines_.lineLength(caret_.line), from + event->replacementLength());
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
        insert(event->commitString());
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return characterRect(caret_).translated(viewport()->pos());
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return static_cast<int>(caret_.column);
    case Qt::ImAnchorPosition:
        return static_cast<int>(anchor_.line == caret_.line ? anchor_.column : caret_.column);
    case Qt::ImSurroundingText: return lines_.line(caret_.line);
    case Qt::ImCurrentSelection: return selectedText();
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return ReceiveView::inputMethodQuery(query);
    }
}

// ---- Caret ----

void TextView::restartBlink()
{
    caretShown_ = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TextView::focusInEvent(QFocusEvent* event)
{
    ReceiveView::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    ReceiveView::focusOutEvent(event);
    dragging_ = false;
    dragScroll_.stop();
    restartBlink();
    viewport()->update();
}

void TextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == dragScroll_.timerId())
        return dragTo(dragPoint_);
    if (event->timerId() != blink_.timerId())
        return ReceiveView::timerEvent(event);
    caretShown_ = !caretShown_;
    // Only the caret's place: the blink goes on all the time the view has the focus.
    if (!preedit_.isEmpty())
        return;
    if (const QRect at = characterRect(caret_); !at.isEmpty())
        viewport()->update(at.left() - 1, at.top(), 3, at.height());
}
