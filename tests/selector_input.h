// The two ways a user changes a selector: typing a text, or picking an entry.
#pragma once

#include "selector_box.h"

#include <QLineEdit>
#include <QTest>

inline void typeInto(SelectorBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box->lineEdit(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

inline void pickEntry(SelectorBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}
