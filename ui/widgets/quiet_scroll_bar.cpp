// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiet_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
}

QuietScrollBar::Look QuietScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum(), true};
}

// A view sets the range, then the value, then maybe the range again: the
// look between those steps is none that is ever shown, so the bar compares
// once they are done, before the window is drawn.
void QuietScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderOrientationChange) {
        shown_ = {};
        QScrollBar::sliderChange(change);
        return;
    }
    if (lookPending_)
        return;
    lookPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            lookPending_ = false;
            const Look now = look();
            if (now != shown_) {
                shown_ = now;
                update();
            }
        },
        Qt::QueuedConnection);
}

// A new size, style or palette draws the whole bar anew, in a look of its own.
void QuietScrollBar::resizeEvent(QResizeEvent* event)
{
    shown_ = {};
    QScrollBar::resizeEvent(event);
}

void QuietScrollBar::changeEvent(QEvent* event)
{
    shown_ = {};
    QScrollBar::changeEvent(event);
}

void QuietScrollBar::showEvent(QShowEvent* event)
{
    shown_ = {};
    QScrollBar::showEvent(event);
}
