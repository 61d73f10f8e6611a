// SPDX-License-Identifier: GPL-3.0-or-later
// The text receive view's text and what changes it: a tick's received
// lines, the person's edits and their undoing, and what a screen reader is
// told of each.
#include "text_view.h"

#include "announced_text.h"

#include <QAccessible>
#include <QApplication>
#include <QMimeData>
#include <algorithm>

void installTextViewAccessibility();

TextView::TextView(const ReceivedBytes& received, QWidget* parent) : ReceiveView(parent), lines_(received)
{
    installTextViewAccessibility();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    metrics_.setFont(font());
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
    undo_.clear();
    caret_ = anchor_ = {};
    top_ = {};
    edited();
    if (QAccessible::isActive())
        tellReplaced(0, QString(), announcedSince(lines_, {0, 0}));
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

qsizetype TextView::offsetOf(TextPosition at) const { return lines_.offsetOf(at); }

TextPosition TextView::positionAt(qsizetype offset) const { return lines_.positionAt(offset); }

// A tick adds text at the end: the rows before the first written line stay
// as they are drawn and are moved by the scroll, and only the rows from that
// line on are drawn again, so a steady trickle costs a row or two a tick.
void TextView::showNewest(int first, int line)
{
    if (line < 0)
        return;
    undo_.received(first);
    rowsLine_ = -1;
    const Row oldTop = top_;
    const TextPosition oldCaret = caret_;
    const bool marked = hasSelection() || !preedit_.isEmpty() || (caretShown_ && oldCaret.line < first);
    preedit_.clear();
    caret_ = anchor_ = {line, lines_.lineLength(line)};
    desiredX_ = -1;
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
    const bool atTheEnd = first >= knownLines_ - 1 && knownLines_ <= lines_.lines();
    if (QAccessible::isActive() && atTheEnd
        && (lines_.lines() > knownLines_ || lines_.lineLength(knownLines_ - 1) > knownLastLength_)) {
        tellInserted(knownEnd_, announcedSince(lines_, {knownLines_ - 1, knownLastLength_}));
    }
    knowEnd();
}

void TextView::knowEnd()
{
    knownLines_ = lines_.lines();
    knownLastLength_ = lines_.lineLength(knownLines_ - 1);
    knownEnd_ = lines_.characters() + knownLines_ - 1;
}

void TextView::edited()
{
    rowsLine_ = -1;
    desiredX_ = -1;
    pagedCaret_ = {-1, 0};
    updateScrollBars();
    ensureVisible(caret_);
    restartBlink();
    viewport()->update();
}

void TextView::caretMoved(bool keepSelection)
{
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
        tellReplaced(offsetOf(from), removed, lines_.text(from, caret_));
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
    caret_ = change.end;
    replaced(change.from, change.removed, QAccessible::isActive());
}

void TextView::tellCaret()
{
    if (QAccessible::isActive())
        tellCaretAt(offsetOf(caret_));
}

void TextView::cut()
{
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

void TextView::deleteSelection()
{
    if (hasSelection())
        edit(std::min(anchor_, caret_), std::max(anchor_, caret_), {}, TextUndo::Other);
}

void TextView::selectionMoved()
{
    restartBlink();
    viewport()->update();
}

void TextView::fontChanged()
{
    metrics_.setFont(font());
    rowsLine_ = -1;
}
