// SPDX-License-Identifier: GPL-3.0-or-later
#include "find_field_menu.h"

#include "code_page.h"
#include "text_metrics.h"
#include "view_menu.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>

namespace {

// A control code is typed as the picture the view draws it with: each one
// the view has, with its name and number, since no key types them.
void addControlCodes(QMenu& menu, QLineEdit& field)
{
    QMenu* codes = menu.addMenu(QCoreApplication::translate("FindField", "Insert &Control Code"));
    const std::array<QChar, 256>& shown = codepage::shownCharacters();
    for (int code = 0; code < 256; ++code) {
        // A code whose picture is its own code page character gets no entry; only those drawn as
        // something else are listed.
        const QChar picture = shown[code];
        if (picture == codepage::characterOf(static_cast<unsigned char>(code)))
            continue;
        const QString text =
            QStringLiteral("%1  %2 (%3)").arg(picture).arg(textmetrics::controlName(picture)).arg(code);
        // The picture is captured by value, since it ends with this pass of the loop. insert()
        // replaces any selected text, and the field as context ends the connection when it is
        // destroyed.
        codes->addAction(text, &field, [&field, picture] { field.insert(QString(picture)); });
    }
}

}  // namespace

// The states are read from the field once, here, so the menu has to be filled anew for each
// showing, as FindBar does. The actions hold the field by reference, so it must outlive the menu.
void fillFindFieldMenu(QMenu& menu, QLineEdit& field, bool withControlCodes)
{
    const bool selected = field.hasSelectedText();
    viewmenu::add(menu, viewmenu::undo(), QKeySequence::Undo, field.isUndoAvailable(),
                  [&field] { field.undo(); });
    viewmenu::add(menu, viewmenu::redo(), QKeySequence::Redo, field.isRedoAvailable(),
                  [&field] { field.redo(); });
    menu.addSeparator();
    viewmenu::add(menu, viewmenu::cut(), QKeySequence::Cut, selected, [&field] { field.cut(); });
    viewmenu::add(menu, viewmenu::copy(), QKeySequence::Copy, selected, [&field] { field.copy(); });
    viewmenu::add(menu, viewmenu::paste(), QKeySequence::Paste, true, [&field] { field.paste(); });
    // Without a selection del() would delete the character after the cursor, so the entry depends
    // on one.
    viewmenu::add(menu, viewmenu::remove(), {}, selected, [&field] { field.del(); });
    menu.addSeparator();
    viewmenu::add(menu, viewmenu::selectAll(), QKeySequence::SelectAll, !field.text().isEmpty(),
                  [&field] { field.selectAll(); });
    if (withControlCodes) {
        menu.addSeparator();
        addControlCodes(menu, field);
    }
}
