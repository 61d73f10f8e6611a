// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a person types or pastes into a view's find field: each form
// reads it without overflow or out-of-range access, gives bytes or a reason,
// never both or neither, and what it read reads back the same once written
// in that form again.
#include "code_page.h"
#include "find_query.h"

#include <QString>
#include <cstdlib>
#include <cstring>

namespace {

void expect(bool holds)
{
    if (!holds)
        std::abort();
}

void readsBack(FindForm form, const FindQuery& query)
{
    expect(query.ok() != query.pattern.isEmpty());
    if (!query.ok())
        return;
    QString written;
    for (const char b : query.pattern) {
        const auto code = static_cast<unsigned char>(b);
        switch (form) {
        case FindForm::Text: written += codepage::shownCharacter(code); break;
        case FindForm::Decimal: written += QString::number(code) + u' '; break;
        case FindForm::Hex: written += QString::number(code, 16).rightJustified(2, u'0'); break;
        }
    }
    expect(findQuery(form, written, false).pattern == query.pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    // The bytes as UTF-16 code units, so every character can turn up.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), input, text.size() * 2);
    const QStringView typed(text.data(), static_cast<qsizetype>(text.size()));
    for (const FindForm form : {FindForm::Text, FindForm::Decimal, FindForm::Hex}) {
        readsBack(form, findQuery(form, typed, false));
        expect(!findQuery(form, typed, true).ok());
    }
    return 0;
}
