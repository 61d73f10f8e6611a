// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_page.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace codepage {
namespace {

// Maps between characters and Windows-1252 codes through one table built on first use: an array
// from code to character and a hash for the way back. Encoding looks each UTF-16 unit up in the
// hash and falls back to "?", while characterOf reads the array. The drawn forms are a second
// table, derived once from the first, so later calls only index it.
struct Table {
    std::array<QChar, 256> characters;
    QHash<char16_t, unsigned char> codes;

    Table()
    {
        QStringDecoder decoder("windows-1252");
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            // The five codes the code page leaves undefined stand for the C1
            // controls of the same number, as Windows itself maps them.
            const QChar c = decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter
                                ? decoded[0]
                                : QChar(char16_t(code));
            characters[code] = c;
            codes.insert(c.unicode(), static_cast<unsigned char>(code));
        }
    }
};

const Table& table()
{
    // Built by the first call and only read afterwards; C++ makes the initialization of a local
    // static thread-safe.
    static const Table theTable;
    return theTable;
}

}  // namespace

unsigned char codeOf(QChar character) { return table().codes.value(character.unicode(), '?'); }

QByteArray encode(QStringView text)
{
    QByteArray codes;
    codes.reserve(text.size());
    // A character beyond U+FFFF is two surrogates here and becomes two question marks.
    for (QChar c : text)
        codes.append(static_cast<char>(codeOf(c)));
    return codes;
}

QChar characterOf(unsigned char code) { return table().characters[code]; }

const std::array<QChar, 256>& shownCharacters()
{
    static const auto shown = [] {
        std::array<QChar, 256> made;
        for (int code = 0; code < 256; ++code)
            made[code] = code >= 1 && code <= 31 ? QChar(char16_t(0x2400 + code))
                         : code == 127           ? QChar(char16_t(0x2421))
                                                 : characterOf(static_cast<unsigned char>(code));
        return made;
    }();
    return shown;
}

}  // namespace codepage
