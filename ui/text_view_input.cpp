// SPDX-License-Identifier: GPL-3.0-or-later
// What the keyboard, the mouse and input methods do in the text receive view.
#include "text_view.h"

#include "save_as_action.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <algorithm>
#include <tuple>

// ---- Keys ----

TextPosition TextView::wordStart(TextPosition at) const
{
    // Passes over what is not a letter or digit, then over the word before it, without leaving the
    // line. In "foo, bar" column 5 goes back over the space and the comma to 3, then to 0.
    const QStringView line = lines_.line(at.line);
    while (at.column > 0 && !line[at.column - 1].isLetterOrNumber())
        --at.column;
    while (at.column > 0 && line[at.column - 1].isLetterOrNumber())
        --at.column;
    return at;
}

TextPosition TextView::wordEnd(TextPosition at) const
{
    // The mirror of wordStart(): in "foo, bar" column 3 goes over the comma and the space to 5,
    // then to the word's end at 8.
    const QStringView line = lines_.line(at.line);
    while (at.column < line.size() && !line[at.column].isLetterOrNumber())
        ++at.column;
    while (at.column < line.size() && line[at.column].isLetterOrNumber())
        ++at.column;
    return at;
}

TextPosition TextView::moved(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers & Qt::ControlModifier;
    TextPosition at = caret_;
    const int lastLine = lines_.lines() - 1;
    const auto verticalBy = [&](int rows) {
        // The x is taken at the first of a run of vertical moves and kept, so passing through a
        // short row does not pull the caret left for good. A negative value means none is kept.
        if (desiredX_ < 0)
            desiredX_ = xOf(caret_);
        const Row from{at.line, rowOf(at)};
        const Row to = rows < 0 ? rowsBefore(from, -rows) : rowsAfter(from, rows);
        // With no row left in that direction the caret goes to the very start or end of the text.
        if (to == from)
            return rows < 0 ? TextPosition{0, 0} : lines_.end();
        return inRow(to, desiredX_);
    };
    switch (key) {
    case Qt::Key_Left:
        // At the start of a line a word step takes just the line break, because wordStart() stays
        // within its line.
        if (control)
            return at.column == 0 && at.line > 0 ? TextPosition{at.line - 1, lines_.lineLength(at.line - 1)}
                                                 : wordStart(at);
        if (at.column > 0)
            return {at.line, at.column - 1};
        return at.line > 0 ? TextPosition{at.line - 1, lines_.lineLength(at.line - 1)} : at;
    case Qt::Key_Right:
        if (control)
            return at.column == lines_.lineLength(at.line) && at.line < lastLine ? TextPosition{at.line + 1, 0}
                                                                                : wordEnd(at);
        if (at.column < lines_.lineLength(at.line))
            return {at.line, at.column + 1};
        return at.line < lastLine ? TextPosition{at.line + 1, 0} : at;
    case Qt::Key_Up:
        return verticalBy(-1);
    case Qt::Key_Down:
        return verticalBy(1);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // One row less than fits, so that a row of the old page stays in sight: 19 for a view of
        // 20.
        const int rows = rowsInSight() - 1;
        // The caret's target is found before the view is scrolled. Both move by the same number of
        // rows, which keeps the caret at about the same height unless an end of the text is
        // reached.
        const TextPosition to = verticalBy(key == Qt::Key_PageUp ? -rows : rows);
        setTop(key == Qt::Key_PageUp ? rowsBefore(top_, rows) : rowsAfter(top_, rows));
        return to;
    }
    case Qt::Key_Home: {
        if (control)
            return {0, 0};
        // The start of the wrapped row, not of the whole line.
        return {at.line, rowsOf(at.line)[static_cast<std::size_t>(rowOf(at))]};
    }
    case Qt::Key_End: {
        if (control)
            return lines_.end();
        const std::vector<qsizetype>& rows = rowsOf(at.line);
        const auto next = static_cast<std::size_t>(rowOf(at)) + 1;
        // The start of the next row would already be drawn there, so End stops one before it. With
        // rows at 0 and 40 in a line of 60, End goes from column 10 to 39 and from column 45 to
        // 60.
        return {at.line, next < rows.size() ? rows[next] - 1 : lines_.lineLength(at.line)};
    }
    default:
        return at;
    }
}

bool TextView::handleMovement(QKeyEvent* event)
{
    static const std::initializer_list<int> keys = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,
                                                    Qt::Key_Down,   Qt::Key_PageUp,   Qt::Key_PageDown,
                                                    Qt::Key_Home,   Qt::Key_End};
    if (std::find(keys.begin(), keys.end(), event->key()) == keys.end())
        return false;
    // Arrows on the keypad carry a modifier of their own, which would otherwise fail the test
    // below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // With Alt or Meta the key is no caret movement and is left to the rest of keyPressEvent().
    if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                          event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (!extend && hasSelection() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        !(modifiers & Qt::ControlModifier)) {
        // An arrow ends a selection at the side it points to.
        caret_ = event->key() == Qt::Key_Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
    } else {
        caret_ = moved(event->key(), modifiers);
    }
    // Any sideways move drops the kept x, so the next Up or Down starts from where the caret then
    // stands.
    if (!vertical)
        desiredX_ = -1;
    // Without Shift this also brings the anchor to the caret and so ends the selection.
    caretMoved(extend);
    if (extend)
        offerSelection();
    return true;
}

namespace {

// The printable characters a key types. Ctrl with a key is a command, but
// Ctrl with Alt is how some systems send AltGr, whose characters are typed.
QString typedText(const QKeyEvent& event)
{
    const QString text = event.text();
    const bool command = (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    // One unprintable character rejects the whole text, so Tab and Escape give an empty string and
    // pass on to the base class.
    if (command || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return {};
    return text;
}

}  // namespace

void TextView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The order decides: commands and movements are tried before typing, and Enter has its own
    // branch because its text is a control character that typedText() refuses.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (handleMovement(event)) {
        // moved the caret
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Without a selection the caret steps away from the anchor, and what lies between is
        // deleted. At the start of a line Backspace thus spans the break and joins two lines; at
        // the start of the text the caret cannot move and nothing is deleted.
        if (!hasSelection())
            caret_ = moved(key == Qt::Key_Backspace ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        deleteSelection();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        insert(QStringLiteral("\n"));
    } else if (const QString text = typedText(*event); !text.isEmpty()) {
        insert(text);
    } else {
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

// ---- Mouse ----

void TextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        // Caret and anchor are set together, so the paste goes in at the click and does not
        // replace an earlier selection.
        caret_ = anchor_ = positionAtPoint(event->position().toPoint());
        paste(QClipboard::Selection);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    preedit_.clear();
    caret_ = positionAtPoint(event->position().toPoint());
    desiredX_ = -1;
    dragging_ = true;
    // An empty range makes dragTo() select by characters until a double click sets a word.
    word_ = {};
    // With Shift the anchor stays, and the click extends the selection to where it fell.
    caretMoved(event->modifiers() & Qt::ShiftModifier);
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    dragPoint_ = event->position().toPoint();
    const bool outside = dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height();
    // Started only when it is not running: restarting it at every move would keep putting off its
    // next tick.
    if (outside && !dragScroll_.isActive())
        dragScroll_.start(50, this);
    else if (!outside)
        dragScroll_.stop();
    dragTo(dragPoint_);
}

// Above or below the view a drag scrolls a row at a time, also while the
// pointer rests there.
void TextView::dragTo(QPoint point)
{
    if (point.y() < 0)
        setTop(rowsBefore(top_, 1));
    else if (point.y() >= viewport()->height())
        setTop(rowsAfter(top_, 1));
    // After scrolling, the point is brought back inside, so the caret lands in the first or last
    // row of the view.
    point.setY(std::clamp(point.y(), 0, viewport()->height() - 1));
    caret_ = positionAtPoint(point);
    // Keeps the double-clicked word selected whichever way the drag goes, by changing the end the
    // anchor stands at. With a word at columns 4 to 7, dragging left into one at 0 to 3 gives
    // anchor 7 and caret 0; dragging right into one at 8 to 12 gives anchor 4 and caret 12.
    if (word_.first != word_.second) {
        if (caret_ < word_.first) {
            anchor_ = word_.second;
            caret_ = wordAt(caret_).first;
        } else {
            anchor_ = word_.first;
            caret_ = std::max(word_.second, wordAt(caret_).second);
        }
    }
    caretMoved(true);
}

void TextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        dragScroll_.stop();
        // Offered once the drag is over, rather than at each step of it.
        offerSelection();
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// The word at a position, or the one character there when it is not in a word.
std::pair<TextPosition, TextPosition> TextView::wordAt(TextPosition at) const
{
    const QStringView line = lines_.line(at.line);
    TextPosition from = at;
    TextPosition to = at;
    // Looks both ways, so a position right behind a word still finds it: column 2 of "ab cd" gives
    // 0 to 2. At the end of a line with no word before it the range is empty.
    while (from.column > 0 && line[from.column - 1].isLetterOrNumber())
        --from.column;
    while (to.column < line.size() && line[to.column].isLetterOrNumber())
        ++to.column;
    if (from == to && to.column < line.size())
        ++to.column;
    return {from, to};
}

// A double click selects a word; dragging on from there selects whole words.
void TextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    std::tie(anchor_, caret_) = wordAt(positionAtPoint(event->position().toPoint()));
    word_ = {anchor_, caret_};
    // Qt sends a double click in place of the second press, so the drag has to be begun here as
    // well.
    dragging_ = true;
    caretMoved(true);
}

void TextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto shortcut = [](QKeySequence::StandardKey key) {
        // A menu shows what follows a tab as the shortcut; the key itself is handled in
        // keyPressEvent().
        return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    menu.addAction(tr("Cu&t") + shortcut(QKeySequence::Cut), this, &TextView::cut)->setEnabled(hasSelection());
    menu.addAction(tr("&Copy") + shortcut(QKeySequence::Copy), this, &TextView::copy)->setEnabled(hasSelection());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    menu.addAction(tr("&Paste") + shortcut(QKeySequence::Paste), this, [this] { paste(); })
        ->setEnabled(data && !data->formats().isEmpty() && data->hasText());
    menu.addAction(tr("&Delete"), this, &TextView::deleteSelection)->setEnabled(hasSelection());
    menu.addSeparator();
    menu.addAction(tr("Select &All") + shortcut(QKeySequence::SelectAll), this, &TextView::selectAll)
        ->setEnabled(lines_.lines() > 1 || lines_.lineLength(0) > 0);
    menu.addSeparator();
    // The text is gathered only when the function is called, not each time the menu opens.
    addSaveAsAction(menu, this, [this] { return toPlainText(); });
    menu.exec(event->globalPos());
}

// ---- Input methods (and the composing of dead keys) ----

void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    // The start counts from the caret. With the caret at column 10, a start of -3 and a length of
    // 3 select columns 7 to 10, which insert() then replaces.
    if (event->replacementLength() > 0 && !hasSelection()) {
        const qsizetype from = std::max<qsizetype>(0, caret_.column + event->replacementStart());
        anchor_ = {caret_.line, from};
        caret_.column = std::min(lines_.lineLength(caret_.line), from + event->replacementLength());
    }
    // An event that only changes the composed text must not get here, as inserting an empty string
    // would delete the selection. With a replacement an empty commit is meant: it removes the old
    // characters.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
        insert(event->commitString());
    // Kept beside the text and only painted, so composing leaves no undo steps and nothing to take
    // back when it is given up.
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // characterRect() counts from the viewport, while Qt expects coordinates of the widget.
        return characterRect(caret_).translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        // The input method is given the caret's line as the surrounding text, so caret and anchor
        // are plain columns in it. An anchor in another line has no column there and is reported
        // at the caret.
        return static_cast<int>(caret_.column);
    case Qt::ImAnchorPosition:
        return static_cast<int>(anchor_.line == caret_.line ? anchor_.column : caret_.column);
    case Qt::ImSurroundingText:
        return lines_.line(caret_.line).toString();
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Caret ----

void TextView::restartBlink()
{
    // The caret shows at once after each move or edit instead of waiting for the next blink.
    caretShown_ = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers a whole cycle, shown and hidden, so the timer runs at half of it. At 0
    // there is no blinking, and the caret stays shown while the view has the focus.
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A drag left open would go on scrolling by its timer after the focus has gone.
    dragging_ = false;
    dragScroll_.stop();
    restartBlink();
    viewport()->update();
}

void TextView::timerEvent(QTimerEvent* event)
{
    // Repeats the last point of the drag, which scrolls on by a row each tick while the pointer
    // rests outside.
    if (event->timerId() == dragScroll_.timerId())
        return dragTo(dragPoint_);
    if (event->timerId() != blink_.timerId())
        return QAbstractScrollArea::timerEvent(event);
    caretShown_ = !caretShown_;
    // Only the caret's place: the blink goes on all the time the view has the focus.
    if (!preedit_.isEmpty())
        return;
    // A strip of 3 pixels covers the caret, 1 pixel wide, with one to spare on each side for
    // rounding. Out of sight the rectangle is empty and nothing is drawn.
    if (const QRect at = characterRect(caret_); !at.isEmpty())
        viewport()->update(at.left() - 1, at.top(), 3, at.height());
}
