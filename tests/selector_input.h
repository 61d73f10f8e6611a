// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a user changes a selector, as a person does it: typing into the
// shown box and leaving it, or picking an entry from the opened list.
#pragma once

#include "selector_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

// Replaces the box's text by typed keys, with the focus in the box.
inline void typeInto(SelectorBox* box, const QString& text)
{
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Opens the list and clicks the entry.
inline void pickEntry(SelectorBox* box, int index)
{
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(index, 0)).center());
}
