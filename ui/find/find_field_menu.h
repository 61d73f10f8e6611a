// SPDX-License-Identifier: GPL-3.0-or-later
// The find field's context menu, in the window's German like the views'
// menus: the usual editing entries and, where the view shows text, the
// control codes as the view draws them, to insert into the search text.
#pragma once

class QLineEdit;
class QMenu;

void fillFindFieldMenu(QMenu& menu, QLineEdit& field, bool withControlCodes);
