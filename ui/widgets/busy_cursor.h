// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the busy cursor for as long as a handler holds the event loop up,
// so that a wait is not mistaken for a hang.
#pragma once

#include <QGuiApplication>

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
