// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_menu.h"

#include <QCoreApplication>
#include <QMenu>

namespace viewmenu {

// Looks up each entry's wording in the "ViewMenu" translation context when called, and add() turns
// such a wording into a menu action that runs the caller's function.
QString undo() { return QCoreApplication::translate("ViewMenu", "&Undo"); }
QString redo() { return QCoreApplication::translate("ViewMenu", "&Redo"); }
QString cut() { return QCoreApplication::translate("ViewMenu", "Cu&t"); }
QString copy() { return QCoreApplication::translate("ViewMenu", "&Copy"); }
QString paste() { return QCoreApplication::translate("ViewMenu", "&Paste"); }
QString remove() { return QCoreApplication::translate("ViewMenu", "&Delete"); }
QString selectAll() { return QCoreApplication::translate("ViewMenu", "Select &All"); }
QString find() { return QCoreApplication::translate("ViewMenu", "&Find…"); }

QAction* add(QMenu& menu, const QString& text, const QKeySequence& keys, bool enabled,
             std::function<void()> chosen)
{
    // Qt draws what follows the tab in the shortcut column, so "&Undo" with Ctrl+Z becomes
    // "&Undo\tCtrl+Z". This only displays the key: no shortcut is set on the action here.
    const QString shown = keys.isEmpty() ? text : text + u'\t' + keys.toString(QKeySequence::NativeText);
    // The menu owns the action, so the returned pointer is good only while the menu lives.
    QAction* action = menu.addAction(shown, &menu, std::move(chosen));
    action->setEnabled(enabled);
    return action;
}

}  // namespace viewmenu
