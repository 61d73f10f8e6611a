// SPDX-License-Identifier: GPL-3.0-or-later
// A main window for screen readers: a frame, as a desktop's main windows
// are, whose controls read in the order the window shows them (each label
// next to what it labels) however the controls are stacked.
#pragma once

#include <QList>

class QWidget;

// Makes window a frame whose children read in order; any other children
// follow in their stacking order. Call it before the window is shown.
void readInOrder(QWidget* window, const QList<QWidget*>& order);
