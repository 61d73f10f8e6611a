// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a person types into the port selector: the number reader reads
// it without overflow or out-of-range access, and blanks before it change
// nothing.
#include "number_reader.h"

#include <QString>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    // The bytes as UTF-16 code units, so every character can turn up.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), input, text.size() * 2);
    const QStringView view(text.data(), static_cast<qsizetype>(text.size()));
    const std::int32_t value = readLeadingNumber(view);
    const std::u16string blanked = u"   " + text;
    if (readLeadingNumber(QStringView(blanked.data(), static_cast<qsizetype>(blanked.size()))) != value)
        std::abort();
    return 0;
}
