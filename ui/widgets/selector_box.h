// SPDX-License-Identifier: GPL-3.0-or-later
// An editable drop-down whose "selected entry" means what the user picked:
// picking an entry (from the list, with the arrow keys or the wheel) selects
// it; typing leaves none selected, also when the typed text equals an entry,
// and adds nothing.
#pragma once

#include <QComboBox>

class SelectorBox : public QComboBox {
    Q_OBJECT
public:
    SelectorBox(const QStringList& entries, const QString& text, QWidget* parent);

    QString text() const { return currentText(); }
    int selectedEntry() const { return selectedEntry_; }
    // Selecting an entry makes the text that entry's text.
    void selectEntry(int index);

private:
    int selectedEntry_ = -1;
    bool editingEnds_ = false;
};
