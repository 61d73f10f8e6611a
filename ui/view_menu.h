// SPDX-License-Identifier: GPL-3.0-or-later
// The editing entries of every memo's and receive view's context menu, in the
// window's German, each with its mnemonic and, where it has one, its key
// shown beside it: one wording and one mnemonic for each entry everywhere.
#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace viewmenu {

inline const QString undo = QStringLiteral("&Rückgängig");
inline const QString redo = QStringLiteral("Wieder&herstellen");
inline const QString cut = QStringLiteral("&Ausschneiden");
inline const QString copy = QStringLiteral("&Kopieren");
inline const QString paste = QStringLiteral("Einf&ügen");
inline const QString remove = QStringLiteral("&Löschen");
inline const QString selectAll = QStringLiteral("Alles aus&wählen");

// Adds text with keys shown beside it (none for an empty sequence).
QAction* add(QMenu& menu, const QString& text, const QKeySequence& keys, bool enabled, std::function<void()> chosen);

}  // namespace viewmenu
