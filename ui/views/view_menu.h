// SPDX-License-Identifier: GPL-3.0-or-later
// The editing entries of every memo's and receive view's context menu, in
// the user's language, each with its mnemonic and, where it has one, its key
// shown beside it: one wording and one mnemonic for each entry everywhere.
#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace viewmenu {

// Functions, not constants: each is worded when a menu opens, in the
// language loaded by then.
QString undo();
QString redo();
QString cut();
QString copy();
QString paste();
QString remove();
QString selectAll();
QString find();

// Adds text with keys shown beside it (none for an empty sequence).
QAction* add(QMenu& menu, const QString& text, const QKeySequence& keys, bool enabled,
             std::function<void()> chosen);

}  // namespace viewmenu
