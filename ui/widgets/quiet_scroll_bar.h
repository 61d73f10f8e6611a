// SPDX-License-Identifier: GPL-3.0-or-later
// A scroll bar that is drawn again only when it would look different.
//
// Received text grows a view's range and moves its value every tick; once
// the slider is at its smallest and stays at the end, the bar looks the same
// tick after tick, and drawing it anyway would cost more than the text.
#pragma once

#include <QRect>
#include <QScrollBar>

class QuietScrollBar : public QScrollBar {
public:
    explicit QuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What a change of range, value or steps can alter in how it is drawn,
    // and the one last asked to be shown.
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool known = false;  // none is known before the first change
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    Look shown_;
    bool lookPending_ = false;
};
