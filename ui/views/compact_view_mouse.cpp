// SPDX-License-Identifier: GPL-3.0-or-later
// What the mouse selects in the decimal receive view: characters by
// dragging, a number by a double click, a line by a triple click; Shift
// with a click extends the selection.
#include "compact_view.h"

#include <QMouseEvent>
#include <QScrollBar>

void CompactView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return ReceiveView::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    const Place at = placeAt(point);
    pressed_ = true;
    picked_ = {};
    pickedLines_ = false;
    if (isTripleClick(point)) {
        pickLine(at);
        offerSelection();
    } else {
        if (!(event->modifiers() & Qt::ShiftModifier))
            anchor_ = at;
        caret_ = at;
    }
    viewport()->update();
}

void CompactView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !pressed_)
        return ReceiveView::mouseMoveEvent(event);
    extendTo(event->position().toPoint());
}

// Above or below the view a drag scrolls a line at a time.
void CompactView::extendTo(QPoint point)
{
    QScrollBar* rows = verticalScrollBar();
    if (point.y() < 0)
        rows->setValue(rows->value() - 1);
    else if (point.y() >= viewport()->height())
        rows->setValue(rows->value() + 1);
    extendPickedTo(placeAt(point));
    viewport()->update();
}

void CompactView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return ReceiveView::mouseReleaseEvent(event);
    pressed_ = false;
    offerSelection();
    event->accept();
}

void CompactView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return ReceiveView::mouseDoubleClickEvent(event);
    const QPoint point = event->position().toPoint();
    pickWord(point, placeAt(point));
    pressed_ = true;
    offerSelection();
    viewport()->update();
}
