// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a person types into the selectors: the mode string parser gives
// settings or a reason, and settings it gives read back the same when
// written out again.
#include "line_settings.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    const std::string mode(reinterpret_cast<const char*>(input), size);  // cut at a 0, as the C string is
    const auto parsed = trmcom::parseModeString(mode.c_str());
    if (const auto* error = std::get_if<trmcom::ModeError>(&parsed)) {
        if (error->field == 0)
            std::abort();
        return 0;
    }
    const auto& s = std::get<trmcom::LineSettings>(parsed);
    if (s.baud == 0 || s.dataBits < 5 || s.dataBits > 8 || s.comNumber < 0 || s.comNumber > 255)
        std::abort();
    const std::string again = "COM" + std::to_string(s.comNumber) + ":" + std::to_string(s.baud) + ","
                              + s.parity + "," + std::to_string(s.dataBits) + ","
                              + trmcom::stopBitsText(s.stopBits);
    const auto reread = trmcom::parseModeString(again.c_str());
    if (!std::holds_alternative<trmcom::LineSettings>(reread)
        || !(std::get<trmcom::LineSettings>(reread) == s))
        std::abort();
    (void)trmcom::describe(s);
    return 0;
}
