// SPDX-License-Identifier: GPL-3.0-or-later
// What the mouse does in the text receive view: places the caret, selects
// by dragging and by double and triple clicks, drags a selection away or
// takes a drop, pastes the selection under X, opens the context menu, and
// shows when the line under it arrived.
#include "text_view.h"

#include "line_tool_tip.h"
#include "picked_units.h"
#include "text_boundaries.h"
#include "view_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <tuple>

void TextView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        caret_ = anchor_ = positionAtPoint(point);
        paste(QClipboard::Selection);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return ReceiveView::mousePressEvent(event);
    preedit_.clear();
    desiredX_ = -1;
    undo_.endStep();
    pressPoint_ = point;
    const TextPosition at = positionAtPoint(point);
    picked_ = {};
    pickedLines_ = false;
    if (isTripleClick(point)) {
        pickLine(at);
        dragging_ = true;
        caretMoved(true);
        return;
    }
    // A press inside the selection may start dragging it away.
    const TextPosition from = std::min(anchor_, caret_);
    const TextPosition to = std::max(anchor_, caret_);
    mightDrag_ = hasSelection() && !(event->modifiers() & Qt::ShiftModifier) && from <= at && at < to;
    if (mightDrag_)
        return;
    caret_ = at;
    dragging_ = true;
    caretMoved(event->modifiers() & Qt::ShiftModifier);
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return ReceiveView::mouseMoveEvent(event);
    if (mightDrag_) {
        if ((event->position().toPoint() - pressPoint_).manhattanLength()
            >= QApplication::startDragDistance())
            startDrag();
        return;
    }
    if (!dragging_)
        return ReceiveView::mouseMoveEvent(event);
    dragPoint_ = event->position().toPoint();
    const bool outside = dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height();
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
    point.setY(std::clamp(point.y(), 0, viewport()->height() - 1));
    extendPickedTo(positionAtPoint(point));
    caretMoved(true);
}

void TextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && mightDrag_) {
        // Pressed in the selection and let go without dragging: a click.
        mightDrag_ = false;
        caret_ = positionAtPoint(event->position().toPoint());
        caretMoved(false);
    } else if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        dragScroll_.stop();
        offerSelection();
    } else {
        return ReceiveView::mouseReleaseEvent(event);
    }
    event->accept();
}

// A double click selects a word; dragging on from there selects whole words.
void TextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return ReceiveView::mouseDoubleClickEvent(event);
    mightDrag_ = false;
    const QPoint point = event->position().toPoint();
    pickWord(point, positionAtPoint(point));
    dragging_ = true;
    caretMoved(true);
}

// ---- Dragging text away and dropping it in ----

void TextView::startDrag()
{
    mightDrag_ = false;
    auto* data = new QMimeData;
    data->setText(selectedText());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    dragged_ = {std::min(anchor_, caret_), std::max(anchor_, caret_)};
    const Qt::DropAction done = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Moved to another program: the text leaves this view, as from any Qt
    // text field. A move within the view was done by the drop.
    if (done == Qt::MoveAction && drag->target() != viewport() && drag->target() != this && stillDragged())
        deleteSelection();
    dragged_ = {};
}

// Received text ends the selection, also while it is being dragged: then
// nothing is taken away from where it was.
bool TextView::stillDragged() const
{
    return hasSelection() && dragged_ == std::pair(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

void TextView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText())
        return event->ignore();
    dropAt_ = positionAtPoint(event->position().toPoint());
    const bool ownSelection = event->source() == this && stillDragged();
    const bool onItself =
        ownSelection && std::min(anchor_, caret_) < dropAt_ && dropAt_ < std::max(anchor_, caret_);
    if (onItself) {
        dropAt_ = {-1, 0};
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
    viewport()->update();
}

void TextView::dragLeaveEvent(QDragLeaveEvent*)
{
    dropAt_ = {-1, 0};
    viewport()->update();
}

// Text dropped from this view moves, unless Ctrl copies it; the move is
// one step to take back.
void TextView::dropEvent(QDropEvent* event)
{
    const TextPosition at = positionAtPoint(event->position().toPoint());
    dropAt_ = {-1, 0};
    const QString text = event->mimeData()->text();
    const TextPosition from = std::min(anchor_, caret_);
    const TextPosition to = std::max(anchor_, caret_);
    const bool moving = event->source() == this && event->dropAction() == Qt::MoveAction && stillDragged();
    if (moving && from <= at && at <= to) {
        event->ignore();
        viewport()->update();
        return;
    }
    event->acceptProposedAction();
    undo_.endStep();
    if (moving)
        moveSelection(at);
    else
        edit(at, at, text, TextUndo::Other);
    setFocus(Qt::MouseFocusReason);
}

namespace {

// Where text put at at ends.
TextPosition endOf(TextPosition at, QStringView text)
{
    const qsizetype lastBreak = text.lastIndexOf(u'\n');
    if (lastBreak < 0)
        return {at.line, at.column + text.size()};
    return {at.line + static_cast<int>(text.count(u'\n')), text.size() - lastBreak - 1};
}

}  // namespace

// The selection goes to at, outside it: as one replacement of all from the
// nearer end to the farther, so that one Undo takes the move back.
void TextView::moveSelection(TextPosition at)
{
    const TextPosition from = std::min(anchor_, caret_);
    const TextPosition to = std::max(anchor_, caret_);
    const QString moved = selectedText();
    if (at < from) {
        edit(at, to, moved + lines_.text(at, from), TextUndo::Other);
        caret_ = anchor_ = endOf(at, moved);
        caretMoved(false);
    } else {
        edit(from, at, lines_.text(to, at) + moved, TextUndo::Other);
    }
}

void TextView::addEditEntries(QMenu& menu)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const bool canPaste = data && !data->formats().isEmpty() && data->hasText();
    viewmenu::add(menu, viewmenu::undo(), QKeySequence::Undo, canUndo(), [this] { undo(); });
    viewmenu::add(menu, viewmenu::redo(), QKeySequence::Redo, canRedo(), [this] { redo(); });
    menu.addSeparator();
    viewmenu::add(menu, viewmenu::cut(), QKeySequence::Cut, hasSelection(), [this] { cut(); });
    viewmenu::add(menu, viewmenu::copy(), QKeySequence::Copy, hasSelection(), [this] { copy(); });
    viewmenu::add(menu, viewmenu::paste(), QKeySequence::Paste, canPaste, [this] { paste(); });
    viewmenu::add(menu, viewmenu::remove(), {}, hasSelection(), [this] { deleteSelection(); });
}

bool TextView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const TextPosition at = positionAtPoint(help.pos());
    const QRect character = characterRect(at);
    const QRect row(0, character.top(), viewport()->width(), character.height());
    return showLineToolTip(help, viewport(), row, row.contains(help.pos()) ? at.line : -1, lines_);
}
