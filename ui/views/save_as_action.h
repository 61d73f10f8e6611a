// SPDX-License-Identifier: GPL-3.0-or-later
// "Speichern unter…" for a receive view's context menu: saves the view's text
// to a file the person chooses; "Save with Timestamps…" beside it does the
// same with each line's time before it (timed_text.h).
#pragma once

#include "saved_lines.h"

#include <QString>
#include <functional>

class QMenu;
class QWidget;

// Adds the action to menu; viewLines gives the view's lines when chosen.
// A file that cannot be written is said in a message box over view.
void addSaveAsAction(QMenu& menu, QWidget* view, std::function<SavedLines()> viewLines);
// The same for the timed lines, asked with the same file dialog.
void addSaveWithTimesAction(QMenu& menu, QWidget* view, std::function<SavedLines()> timedLines);

// Writes the lines to path in the code page the views show: Windows-1252,
// each control picture as the control code it stands for, "?" for a
// character the code page lacks, and a line break of the platform's own
// after each line but the last. Written a piece at a time, and replaces the
// file only once all is written. False, with why set to what went wrong,
// when it cannot.
bool saveViewText(const QString& path, const SavedLines& lines, QString& why);
// The same for one text whose lines are separated by "\n".
bool saveViewText(const QString& path, const QString& text, QString& why);
