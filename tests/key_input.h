// SPDX-License-Identifier: GPL-3.0-or-later
// Key presses as a user makes them, named the way a test reads them:
// "Enter", "Backspace", "Esc", "Delete", "Left", "Tab", "Ctrl+V", or the
// character itself ("a", "ä", "€").
#pragma once

#include <QTest>
#include <map>

inline void press(QWidget* widget, const QString& key)
{
    static const std::map<QString, Qt::Key> named = {
        {"Enter", Qt::Key_Return}, {"Backspace", Qt::Key_Backspace},
        {"Esc", Qt::Key_Escape},   {"Delete", Qt::Key_Delete},
        {"Left", Qt::Key_Left},    {"Home", Qt::Key_Home},
        {"F5", Qt::Key_F5},        {"Tab", Qt::Key_Tab}};
    if (auto found = named.find(key); found != named.end()) {
        QTest::keyClick(widget, found->second);
    } else if (key.startsWith("Ctrl+")) {
        const QChar letter = key.back();
        QTest::keyClick(widget, static_cast<Qt::Key>(Qt::Key_A + (letter.toUpper().unicode() - 'A')),
                        Qt::ControlModifier);
    } else {
        // Carries the text itself, so characters outside ASCII arrive as typed.
        const QChar c = key[0];
        const auto code =
            c.toUpper().unicode() < 128 ? static_cast<Qt::Key>(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::KeyAction::Press, widget, code, key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Release, widget, code, key, Qt::NoModifier);
    }
}

inline void pressAll(QWidget* widget, const QStringList& keys)
{
    for (const QString& key : keys)
        press(widget, key);
}
