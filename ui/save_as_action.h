// SPDX-License-Identifier: GPL-3.0-or-later
// "Speichern unter…" for a receive view's context menu: saves the view's text
// to a file the person chooses.
#pragma once

#include <QString>
#include <functional>

class QMenu;
class QWidget;

// Adds the action to menu; viewText gives the view's whole text when chosen.
void addSaveAsAction(QMenu& menu, QWidget* view, std::function<QString()> viewText);
