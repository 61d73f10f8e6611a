// SPDX-License-Identifier: GPL-3.0-or-later
// The 8-bit code a key press types, the same on every platform.
#pragma once

#include <QByteArray>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <optional>

// Enter 13, Backspace 8, Esc 27, Ctrl+letter its control code (Ctrl+V 22),
// a printable character its code in the terminal's code page. Keys that type
// no character (Tab, arrows, Delete, Home, function keys), and characters the
// code page cannot hold, give nothing.
std::optional<unsigned char> typedCode(const QKeyEvent& key);

// What an input method (dead keys, Compose, an on-screen keyboard) has the
// memo insert, as codes: one per character that the code page holds.
QByteArray committedCodes(const QInputMethodEvent& input);
