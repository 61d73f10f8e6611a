// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_menu.h"

#include <QMenu>

namespace viewmenu {

// Appends one entry to a context menu, its key written after a tab: QMenu shows it in the shortcut
// column, but no shortcut is set.
QAction* add(QMenu& menu, const QString& text, const QKeySequence& keys, bool enabled, std::function<void()> chosen)
{
    const QString shown = keys.isEmpty() ? text : text + u'\t' + keys.toString(QKeySequence::NativeText);
    QAction* action = menu.addAction(shown, &menu, std::move(chosen));
    action->setEnabled(enabled);
    return action;
}

}  // namespace viewmenu
