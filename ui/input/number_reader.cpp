// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_reader.h"

namespace {

int digitValue(QChar c, unsigned base)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (base == 16 && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (base == 16 && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Sets digitsStart only when it returns true. No digit need follow the prefix, so "x" alone reads
// as 0.
bool isHexPrefixAt(QStringView text, qsizetype i, qsizetype& digitsStart)
{
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    if (c == u'$' || c == u'x' || c == u'X') {
        digitsStart = i + 1;
        return true;
    }
    if (c == u'0' && i + 1 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        digitsStart = i + 2;
        return true;
    }
    return false;
}

}  // namespace

std::int32_t readLeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;

    unsigned base = 10;
    std::uint32_t limit = 214748364u;
    bool negative = false;
    qsizetype digitsStart = i;
    if (isHexPrefixAt(text, i, digitsStart)) {
        base = 16;
        // Lets an eighth significant digit in: "FFFFFFFF" after a prefix fills all 32 bits and
        // comes out as -1.
        limit = 0x0FFFFFFFu;
        i = digitsStart;
    } else if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
        // "-$5" ends here with 0. "-0x5" goes on in decimal, reads its 0 and stops at the x, which
        // gives 0 too.
        if (isHexPrefixAt(text, i, digitsStart) && text[i] != u'0')
            return 0;
    }

    // Unsigned, so that the largest values wrap as the two's-complement
    // reading asks instead of overflowing.
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        // The limit is tested before the digit is added: "2147483649" still takes its 9 and comes
        // out as -2147483647.
        if (digit < 0 || value > limit)
            break;
        value = value * base + static_cast<std::uint32_t>(digit);
    }
    // Any early stop leaves i short of the end, so "-12" gives -12 but "-12a" gives 12.
    if (negative && i == text.size())
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}
