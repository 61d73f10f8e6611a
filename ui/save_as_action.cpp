// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_as_action.h"

#include <QMenu>

void addSaveAsAction(QMenu& menu, QWidget* view, std::function<QString()> viewText)
{
    // Filled in with the file dialog and the code-page encoding.
    Q_UNUSED(menu);
    Q_UNUSED(view);
    Q_UNUSED(viewText);
}
