/*
 * An editable combo box that keeps the picked entry's index in selectedEntry_, or -1 once the user
 * types.
 */
#include "selector_box.h"

#include <QLineEdit>

SelectorBox::SelectorBox(const QStringList& entries, const QString& text, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completion would change what the user typed; the text must stay theirs.
    setCompleter(nullptr);
    addItems(entries);
    // Must follow addItems, which selects the first entry and shows its text.
    setEditText(text);
    connect(this, &QComboBox::activated, this, [this](int index) { selectedEntry_ = index; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { selectedEntry_ = -1; });
}

void SelectorBox::selectEntry(int index)
{
    setCurrentIndex(index);
    // An already current index would leave typed text standing.
    setEditText(itemText(index));
    // Setting the index in code does not emit activated.
    selectedEntry_ = index;
}
