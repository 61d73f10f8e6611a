// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window system that Qt would pick can be reached. Qt itself
// aborts with advice to reinstall when it cannot; the terminal says instead,
// in one line, which variable to set.
#pragma once

#include <QString>

// The empty text when a display can be reached (or the platform needs none,
// such as offscreen), else the one line to print before exiting with 1.
QString unreachableDisplay();
