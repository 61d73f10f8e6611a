// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window system that Qt would pick can be reached. Qt itself
// aborts with advice to reinstall when it cannot; the terminal says instead,
// in one line, which variable to set.
#pragma once

#include <QString>

struct xcb_connection_t;

class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // The empty text when a display can be reached (or the platform needs
    // none, such as offscreen), else the one line to print before exiting with 1.
    const QString& unreachable() const { return unreachable_; }

    // An X server whose last client goes resets, and a connection made in
    // the meantime fails; so the check's own connection is kept until Qt
    // has made its own, and let go of here.
    void release();

private:
    QString unreachable_;
    xcb_connection_t* x_ = nullptr;
};
