// SPDX-License-Identifier: GPL-3.0-or-later
#include "find_query.h"

#include "code_page.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <optional>

namespace {

// FindQuery::ok() looks at the error alone, so a refusal needs a reason that is not empty.
FindQuery refused(const QString& why) { return {{}, why}; }

QString nothingTyped() { return QCoreApplication::translate("FindQuery", "Please type a text to find"); }

// ASCII digits only: QChar::isDigit also accepts the digits of other scripts, whose distance from
// u'0' is not their value in readDecimal.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isHexDigit(QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

QString quoted(QStringView part) { return QCoreApplication::translate("FindQuery", "“%1”").arg(part); }

// The byte the text view shows as `c`: the pictures it draws for control
// codes back to their codes, then the code page.
std::optional<unsigned char> shownCode(QChar c)
{
    static const auto pictures = [] {
        QHash<char16_t, unsigned char> made;
        const std::array<QChar, 256>& shown = codepage::shownCharacters();
        for (int code = 0; code < 256; ++code) {
            const auto byte = static_cast<unsigned char>(code);
            // Codes drawn as their own code page character stay out of the table; codeOf answers
            // for them.
            if (shown[code] != codepage::characterOf(byte))
                made.insert(shown[code].unicode(), byte);
        }
        return made;
    }();
    if (const auto picture = pictures.constFind(c.unicode()); picture != pictures.cend())
        return *picture;
    const unsigned char code = codepage::codeOf(c);
    // A '?' from codeOf counts as a real answer only if '?' itself was typed; for another
    // character it means that the code page has no place for it.
    if (code == '?' && c != u'?')
        return std::nullopt;
    return code;
}

// Blank-separated words, each handed to `read`; the first error ends it.
template <typename Read> FindQuery words(QStringView typed, Read read)
{
    FindQuery query;
    qsizetype i = 0;
    while (i < typed.size()) {
        if (typed[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < typed.size() && !typed[end].isSpace())
            ++end;
        // `read` appends to the pattern as it goes, but a refusal returns an empty one, so bytes
        // from the words before the bad one never get out.
        if (const QString error = read(typed.sliced(i, end - i), query.pattern); !error.isEmpty())
            return refused(error);
        i = end;
    }
    // Only empty or all-blank input gets here without a byte, as each word read without error adds
    // at least one.
    if (query.pattern.isEmpty())
        return refused(nothingTyped());
    return query;
}

QString readDecimal(QStringView word, QByteArray& pattern)
{
    // A negative number is a number, just not a byte.
    const QStringView digits = word.size() > 1 && word[0] == u'-' ? word.sliced(1) : word;
    // "-5" passes this test and is refused next as not a byte; "-" alone keeps its sign in
    // `digits` and is refused here as no number.
    if (!std::all_of(digits.begin(), digits.end(), isDigit))
        return QCoreApplication::translate("FindQuery", "%1 is not a number from 0 to 255").arg(quoted(word));
    if (digits.size() != word.size())
        return QCoreApplication::translate("FindQuery", "%1 is not a byte").arg(quoted(word));
    int value = 0;
    for (const QChar c : word) {
        value = value * 10 + (c.unicode() - u'0');
        // Tested after each digit, so value never exceeds 2559 (255 * 10 + 9) and a long row of
        // digits cannot overflow. Leading zeros do no harm: "0013" gives 13.
        if (value > 255)
            return QCoreApplication::translate("FindQuery", "%1 is not a byte").arg(quoted(word));
    }
    pattern.append(static_cast<char>(value));
    return {};
}

QString readHex(QStringView word, QByteArray& pattern)
{
    // QByteArray::fromHex skips characters that are not hex digits, so without this test "0G1D"
    // would quietly lose its G.
    if (!std::all_of(word.begin(), word.end(), isHexDigit))
        return QCoreApplication::translate("FindQuery", "%1 is not a hexadecimal number").arg(quoted(word));
    // Blanks may stand between bytes but not inside one: "0D0A" gives 13 and 10, while "D A" is
    // refused at "D".
    if (word.size() % 2 != 0)
        return QCoreApplication::translate("FindQuery",
                                           "%1 has an odd number of hex digits (two for each byte)")
            .arg(quoted(word));
    pattern.append(QByteArray::fromHex(word.toLatin1()));
    return {};
}

}  // namespace

FindQuery textQuery(QStringView typed)
{
    // Only an empty text is refused; blanks are not trimmed, since here they are characters to
    // search for.
    if (typed.isEmpty())
        return refused(nothingTyped());
    FindQuery query;
    query.pattern.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const auto code = shownCode(typed[i]);
        // One character without a code refuses the whole text, as dropping it would search for
        // other bytes than those typed.
        if (!code) {
            // A character beyond the 16-bit range comes as two halves: name it whole.
            const bool pair =
                typed[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate();
            return refused(QCoreApplication::translate("FindQuery", "%1 is not in Windows-1252")
                               .arg(quoted(typed.sliced(i, pair ? 2 : 1))));
        }
        query.pattern.append(static_cast<char>(*code));
    }
    return query;
}

FindQuery decimalQuery(QStringView typed) { return words(typed, readDecimal); }

FindQuery hexQuery(QStringView typed) { return words(typed, readHex); }

FindQuery findQuery(FindForm form, QStringView typed, bool viewEmpty)
{
    if (viewEmpty)
        return refused(QCoreApplication::translate("FindQuery", "The view is empty: nothing to search"));
    switch (form) {
    case FindForm::Text: return textQuery(typed);
    case FindForm::Decimal: return decimalQuery(typed);
    case FindForm::Hex: return hexQuery(typed);
    }
    // Reached only by a form outside the three enumerators, as each case returns.
    return refused(nothingTyped());
}
