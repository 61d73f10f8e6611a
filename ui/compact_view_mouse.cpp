// SPDX-License-Identifier: GPL-3.0-or-later
// What the mouse selects in the decimal receive view: characters by
// dragging, a number by a double click, a line by a triple click; Shift
// with a click extends the selection.
#include "compact_view.h"

#include "picked_units.h"
#include "text_boundaries.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <tuple>

void CompactView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    const Place at = placeAt(point);
    pressed_ = true;
    picked_ = {};
    pickedLines_ = false;
    if (tripleClick_.isActive()
        && (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        picked_ = lineWithBreak(at);
        pickedLines_ = true;
        std::tie(anchor_, extent_) = picked_;
        offerSelection();
    } else {
        if (!(event->modifiers() & Qt::ShiftModifier))
            anchor_ = at;
        extent_ = at;
    }
    viewport()->update();
}

void CompactView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !pressed_)
        return QAbstractScrollArea::mouseMoveEvent(event);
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
    extent_ = placeAt(point);
    if (picked_.first != picked_.second)
        std::tie(anchor_, extent_) =
            extendPicked(picked_, extent_, pickedLines_ ? lineWithBreak(extent_) : numberAt(extent_));
    viewport()->update();
}

void CompactView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    pressed_ = false;
    offerSelection();
    event->accept();
}

void CompactView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    doubleClickPoint_ = event->position().toPoint();
    tripleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    picked_ = numberAt(placeAt(doubleClickPoint_));
    pickedLines_ = false;
    std::tie(anchor_, extent_) = picked_;
    pressed_ = true;
    offerSelection();
    viewport()->update();
}

void CompactView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == tripleClick_.timerId())
        return tripleClick_.stop();
    QAbstractScrollArea::timerEvent(event);
}

// The number at a place: on a blank, the one before it, as a word is picked
// in the text view.
std::pair<CompactView::Place, CompactView::Place> CompactView::numberAt(Place at) const
{
    const auto [from, to] = textboundaries::wordAt(lines_.line(at.line), at.column);
    return {{at.line, from}, {at.line, to}};
}

std::pair<CompactView::Place, CompactView::Place> CompactView::lineWithBreak(Place at) const
{
    if (at.line + 1 < lines_.lines())
        return {{at.line, 0}, {at.line + 1, 0}};
    return {{at.line, 0}, {at.line, lines_.line(at.line).size()}};
}
