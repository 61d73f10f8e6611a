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

// The field found wrong (a ComOutcomeField: COM_FIELD_PORT to
// COM_FIELD_STOP_BITS, COM_FIELD_COLON, COM_FIELD_COUNT) and the text
// found there, both in UTF-8.
struct ModeError {
    int field = 0;
    std::string text;
    std::string mode;
};

// Reads "COM<n>:<baud>,<parity>,<data bits>,<stop bits>". Blanks around a
// field are ignored; anything else that is not exactly such a field is an
// error naming that field.
std::variant<LineSettings, ModeError> parseModeString(const char* mode);

}  // namespace trmcom
