// SPDX-License-Identifier: GPL-3.0-or-later
// Windows ends a windowed program by closing its window, which Qt handles.
#include "quit_on_signal.h"

#include <QSocketNotifier>

QuitOnSignal::QuitOnSignal() = default;
QuitOnSignal::~QuitOnSignal() = default;
