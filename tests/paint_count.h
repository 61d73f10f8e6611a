// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the paint events of the widgets it is installed on, so that a test
// can say what a change drew.
#pragma once

#include <QEvent>
#include <QObject>

struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
