// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_settings.h"

#include "code_page_text.h"

#include "TRMCOMdec.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace trmcom {
namespace {

// Turns a mode string into LineSettings or into a ModeError, and words settings for display.
// parseModeString cuts at the first colon, then at the commas, and checks the pieces from left to
// right, returning at the first fault, so one error is reported even when several fields are
// wrong. The pieces are views into the caller's string; fieldError copies them out as UTF-8.
std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// from_chars skips no blanks and takes no plus or minus sign for an unsigned value, and a number
// beyond 32 bits is an error. The end check refuses "12x", though value may by then hold 12, so
// callers must not use it after false.
bool readWholeNumber(std::string_view text, std::uint32_t& value)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Empty parts are kept: "8,,1" gives three, and an empty text gives one.
std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

ModeError fieldError(std::string_view mode, int field, std::string_view text)
{
    return {field, utf8FromCodePage(text), utf8FromCodePage(mode)};
}

}  // namespace

const char* stopBitsText(StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::One: return "1";
    case StopBits::OneAndHalf: return "1.5";
    case StopBits::Two: return "2";
    }
    return "?";
}

std::string describe(const LineSettings& s)
{
    return std::to_string(s.baud) + " baud, " + std::to_string(s.dataBits) + s.parity
           + stopBitsText(s.stopBits);
}

std::variant<LineSettings, ModeError> parseModeString(const char* modeText)
{
    // A null pointer is read as an empty string, which then fails for want of a colon.
    const std::string_view mode = modeText ? modeText : "";
    const auto colon = mode.find(':');
    if (colon == std::string_view::npos)
        return fieldError(mode, COM_FIELD_COLON, mode);

    LineSettings s;
    const auto port = trimBlanks(mode.substr(0, colon));
    std::uint32_t comNumber = 0;
    // The prefix must be upper case with the digits right behind it, so "com3" and "COM 3" are
    // refused.
    if (!port.starts_with("COM") || !readWholeNumber(port.substr(3), comNumber) || comNumber > 255)
        return fieldError(mode, COM_FIELD_PORT, port);
    s.comNumber = static_cast<int>(comNumber);

    const auto fields = splitAt(mode.substr(colon + 1), ',');
    if (fields.size() != 4)
        return fieldError(mode, COM_FIELD_COUNT, mode.substr(colon + 1));

    const auto baud = trimBlanks(fields[0]);
    if (!readWholeNumber(baud, s.baud) || s.baud == 0)
        return fieldError(mode, COM_FIELD_BAUD, fields[0]);

    const auto parity = trimBlanks(fields[1]);
    const std::string_view parities = "NOEMS";
    // Raises a lower-case letter without the locale, so 'e' becomes 'E'; an empty or longer field
    // becomes '\0' and is refused.
    const char parityLetter = parity.size() == 1 && parity[0] >= 'a' && parity[0] <= 'z'
                                  ? static_cast<char>(parity[0] - 'a' + 'A')
                                  : (parity.size() == 1 ? parity[0] : '\0');
    if (parityLetter == '\0' || parities.find(parityLetter) == std::string_view::npos)
        return fieldError(mode, COM_FIELD_PARITY, fields[1]);
    s.parity = parityLetter;

    const auto bits = trimBlanks(fields[2]);
    std::uint32_t dataBits = 0;
    if (!readWholeNumber(bits, dataBits) || dataBits < 5 || dataBits > 8)
        return fieldError(mode, COM_FIELD_DATA_BITS, fields[2]);
    s.dataBits = static_cast<int>(dataBits);

    // Compared as text, so "1.50" or "2.0" is an error. Whether the length suits the data bits is
    // not checked here; openWin32Device refuses 1.5 with anything but 5.
    const auto stop = trimBlanks(fields[3]);
    if (stop == "1")
        s.stopBits = StopBits::One;
    else if (stop == "1.5")
        s.stopBits = StopBits::OneAndHalf;
    else if (stop == "2")
        s.stopBits = StopBits::Two;
    else
        return fieldError(mode, COM_FIELD_STOP_BITS, fields[3]);
    return s;
}

}  // namespace trmcom
