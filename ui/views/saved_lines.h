// SPDX-License-Identifier: GPL-3.0-or-later
// A view's text as it is saved: a line at a time, so that saving a long
// history never holds all of it as one text beside the view.
#pragma once

#include <QString>
#include <functional>

struct SavedLines {
    int count = 0;
    std::function<QString(int)> line;  // line i as the view shows it, without its break
};
