// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's 8-bit code page, Windows-1252 on every platform.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <array>

namespace codepage {

// The code of a character; "?" (63) for one the code page cannot hold.
unsigned char codeOf(QChar character);

// A text as 8-bit codes, character by character as codeOf does.
QByteArray encode(QStringView text);

// The character a byte stands for.
QChar characterOf(unsigned char code);

// How a received byte is drawn: its character, except that the control codes
// 1 to 31 and 127 become their visible control pictures (U+2401..U+241F,
// U+2421), one character per byte. Code 0 has no picture: it is never shown.
// A table, as the receive poll asks for every byte.
const std::array<QChar, 256>& shownCharacters();
inline QChar shownCharacter(unsigned char code) { return shownCharacters()[code]; }

}  // namespace codepage
