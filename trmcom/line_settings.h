// SPDX-License-Identifier: GPL-3.0-or-later
// What a mode string asks of the line, and the parser that reads it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace trmcom {

enum class StopBits { One, OneAndHalf, Two };

struct LineSettings {
    int comNumber = 0;
    std::uint32_t baud = 0;
    char parity = 'N';  // N O E M S, upper case
    int dataBits = 8;   // 5 to 8
    StopBits stopBits = StopBits::One;

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// "1200 baud, 7N2": how the line is described to the user.
std::string describe(const LineSettings& settings);
const char* stopBitsText(StopBits stopBits);

struct ModeError {
    std::string reason;  // names the field and the text found there
};

// Reads "COM<n>:<baud>,<parity>,<data bits>,<stop bits>". Blanks around a
// field are ignored; anything else that is not exactly such a field is an
// error naming that field.
std::variant<LineSettings, ModeError> parseModeString(const char* mode);

}  // namespace trmcom
