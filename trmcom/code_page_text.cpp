// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_page_text.h"

#include <array>

namespace trmcom {
namespace {

// Where Windows-1252 differs from Latin-1: the codes 128 to 159.
constexpr std::array<char32_t, 32> upperControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Encodes c in one to three bytes. There is no four-byte form, so c must stay below 0x10000, as
// the table's entries and single byte codes do. The euro sign 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string utf8FromCodePage(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        // Where char is signed, a byte such as 0x80 is negative; unsigned, it compares and indexes
        // correctly.
        const auto code = static_cast<unsigned char>(byte);
        // 0x80 takes entry 0, the euro sign; 0xE9 lies outside the table and stays U+00E9.
        appendUtf8(out, code >= 0x80 && code < 0xA0 ? upperControls[code - 0x80] : char32_t(code));
    }
    return out;
}

}  // namespace trmcom
