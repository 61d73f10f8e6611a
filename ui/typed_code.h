// The 8-bit code a key press types, the same on every platform.
#pragma once

#include <QKeyEvent>
#include <optional>

// Enter 13, Backspace 8, Esc 27, Ctrl+letter its control code (Ctrl+V 22),
// a printable character its code in the terminal's code page ("?" where the
// code page has none). Keys that type no character (Tab, arrows, Delete,
// Home, function keys) give nothing.
std::optional<unsigned char> typedCode(const QKeyEvent& key);
