// SPDX-License-Identifier: GPL-3.0-or-later
#include "selector_box.h"

#include <QLineEdit>

SelectorBox::SelectorBox(const QStringList& entries, const QString& text, QWidget* parent) : QComboBox(parent)
{
    // When editing ends on a text that equals an entry, QComboBox reports that
    // entry as activated, as if picked. Slots run in the order they were
    // connected, so the box's own, connected by setLineEdit, run between
    // these two, and an activation while editing ends is not a pick.
    auto* edit = new QLineEdit(this);
    auto finishing = [this] { editingEnds_ = true; };
    auto finished = [this] { editingEnds_ = false; };
    connect(edit, &QLineEdit::returnPressed, this, finishing);
    connect(edit, &QLineEdit::editingFinished, this, finishing);
    setLineEdit(edit);
    connect(edit, &QLineEdit::returnPressed, this, finished);
    connect(edit, &QLineEdit::editingFinished, this, finished);

    setInsertPolicy(QComboBox::NoInsert);
    // Completion would change what the user typed; the text must stay theirs.
    setCompleter(nullptr);
    addItems(entries);
    setEditText(text);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!editingEnds_)
            selectedEntry_ = index;
    });
    connect(edit, &QLineEdit::textEdited, this, [this] { selectedEntry_ = -1; });
}

void SelectorBox::selectEntry(int index)
{
    setCurrentIndex(index);
    setEditText(itemText(index));
    selectedEntry_ = index;
}
