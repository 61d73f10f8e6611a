// SPDX-License-Identifier: GPL-3.0-or-later
// How the port selector's text becomes a number.
#pragma once

#include <QStringView>
#include <cstdint>

// Skips leading blanks, then reads "$", "x", "X", "0x" or "0X" and hex digits,
// or an optional sign and decimal digits, up to the first other character.
// Stops before a further digit once the value exceeds 214748364 (decimal) or
// 0x0FFFFFFF (hex); a sign before a hex prefix reads as 0; a "-" negates only
// when the digits run to the end of the text. The value is taken as a 32-bit
// two's-complement integer.
std::int32_t readLeadingNumber(QStringView text);
