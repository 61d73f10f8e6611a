// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive_view.h"

#include "picked_units.h"
#include "quiet_scroll_bar.h"
#include "save_as_action.h"
#include "text_boundaries.h"
#include "view_menu.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleHints>
#include <algorithm>
#include <tuple>

// Keeps the selection of a scrolled text view and serves its keys, context menu and screen reader
// events, while virtual methods supply the lines and row height. anchor_ and caret_ may stand in
// either order; selection() sorts them for copying. pickWord and pickLine set both ends and
// remember the unit in picked_, from which extendPickedTo then grows. A timer started by pickWord
// lets isTripleClick recognise the next press.
ReceiveView::ReceiveView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBar(new QuietScrollBar(Qt::Vertical));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

// Needs at least one shown line, as it asks for the line at shownLines() - 1.
ReceiveView::Place ReceiveView::endPlace() const
{
    const int last = shownLines() - 1;
    return {last, shownLine(last).size()};
}

QString ReceiveView::selectedText() const
{
    const auto [from, to] = selection();
    return textBetween(from, to);
}

void ReceiveView::copy() const
{
    // Without a selection the clipboard keeps what it holds.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

// Under X a selection is offered as it is made, for a middle click to paste.
void ReceiveView::offerSelection() const
{
    QClipboard* clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ReceiveView::selectAll()
{
    anchor_ = {};
    caret_ = endPlace();
    // Comes after both ends are set, so that an override sees the finished selection.
    selectionMoved();
    offerSelection();
}

// ---- Rows ----

int ReceiveView::rowsInSight() const
{
    // Only whole rows count: a height of 100 with rows of 18 gives 5. A viewport lower than one
    // row still counts as 1.
    return std::max(1, static_cast<int>(viewport()->height() / rowHeight()));
}

void ReceiveView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReceiveView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The view takes up the new font first, since rowsInSight, which scroll bars may depend
        // on, divides by rowHeight.
        fontChanged();
        updateScrollBars();
    }
}

// ---- Picking words and lines ----

std::pair<ReceiveView::Place, ReceiveView::Place> ReceiveView::wordAt(Place at) const
{
    const auto [from, to] = textboundaries::wordAt(shownLine(at.line), at.column);
    return {{at.line, from}, {at.line, to}};
}

std::pair<ReceiveView::Place, ReceiveView::Place> ReceiveView::lineWithBreak(Place at) const
{
    if (at.line + 1 < shownLines())
        return {{at.line, 0}, {at.line + 1, 0}};
    return {{at.line, 0}, {at.line, shownLine(at.line).size()}};
}

void ReceiveView::pickWord(QPoint point, Place at)
{
    doubleClickPoint_ = point;
    tripleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    picked_ = wordAt(at);
    pickedLines_ = false;
    std::tie(anchor_, caret_) = picked_;
}

bool ReceiveView::isTripleClick(QPoint point)
{
    // The distance is the sum of both axes, so a press 3 right and 4 down of the double click is 7
    // away.
    if (!tripleClick_.isActive()
        || (point - doubleClickPoint_).manhattanLength() >= QApplication::startDragDistance())
        return false;
    // Stopped so that a fourth press is not taken for another third click.
    tripleClick_.stop();
    return true;
}

void ReceiveView::pickLine(Place at)
{
    picked_ = lineWithBreak(at);
    pickedLines_ = true;
    std::tie(anchor_, caret_) = picked_;
}

void ReceiveView::extendPickedTo(Place at)
{
    caret_ = at;
    // An empty pick, as on an empty line, has no unit to keep whole, so the caret simply follows
    // the pointer. Otherwise, with columns 4 to 8 picked, dragging back into a word at 0 to 3
    // gives anchor 8 and caret 0; dragging on into one at 10 to 15 gives anchor 4 and caret 15.
    if (picked_.first != picked_.second)
        std::tie(anchor_, caret_) =
            extendPicked(picked_, caret_, pickedLines_ ? lineWithBreak(caret_) : wordAt(caret_));
}

void ReceiveView::timerEvent(QTimerEvent* event)
{
    // A QBasicTimer fires repeatedly, so the first timeout has to stop it; from then on
    // isTripleClick answers false.
    if (event->timerId() == tripleClick_.timerId())
        return tripleClick_.stop();
    QAbstractScrollArea::timerEvent(event);
}

// ---- Keys and the context menu ----

void ReceiveView::keyPressEvent(QKeyEvent* event)
{
    // The common keys win over handleKey. A key nobody takes goes to the base class, and returning
    // there skips accept(), leaving the event as the base class set it.
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (!handleKey(event))
        return QAbstractScrollArea::keyPressEvent(event);
    event->accept();
}

void ReceiveView::addEditEntries(QMenu& menu)
{
    viewmenu::add(menu, viewmenu::copy(), QKeySequence::Copy, hasSelection(), [this] { copy(); });
}

void ReceiveView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    addEditEntries(menu);
    menu.addSeparator();
    viewmenu::add(menu, viewmenu::selectAll(), QKeySequence::SelectAll, canSelectAll(),
                  [this] { selectAll(); });
    viewmenu::add(menu, viewmenu::find(), QKeySequence::Find, true, [this] { emit findRequested(); });
    addFormEntries(menu);
    addSaveAsAction(menu, this, [this] {
        return SavedLines{shownLines(), [this](int i) { return shownLine(i); }};
    });
    addSaveWithTimesAction(menu, this, [this] { return linesWithTimes(); });
    // exec returns only once the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

// ---- Screen readers ----

void ReceiveView::tellInserted(qsizetype at, const QString& added)
{
    // Saves building an event nobody would receive.
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(at), added);
    QAccessible::updateAccessibility(&inserted);
}

void ReceiveView::tellReplaced(qsizetype at, const QString& removed, const QString& added)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent replaced(this, static_cast<int>(at), removed, added);
    QAccessible::updateAccessibility(&replaced);
}

void ReceiveView::tellCaretAt(qsizetype at)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent moved(this, static_cast<int>(at));
    QAccessible::updateAccessibility(&moved);
}
