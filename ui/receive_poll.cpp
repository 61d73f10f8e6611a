// SPDX-License-Identifier: GPL-3.0-or-later
// The receive poll: every byte waiting in the library goes through both
// views, then the four modem inputs are shown.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "code_page.h"
#include "compact_view.h"
#include "compact_view_accessible.h"
#include "text_view.h"

#include <QCheckBox>
#include <array>

namespace {

// "0 " to "255 ", made once rather than formatted per byte.
const std::array<QString, 256>& decimalEntries()
{
    static const auto entries = [] {
        std::array<QString, 256> made;
        for (int b = 0; b < 256; ++b)
            made[b] = QString::number(b) + u' ';
        return made;
    }();
    return entries;
}

// A character of code 0 ends the text it is written with, so it adds nothing.
QStringView characterText(const std::array<QChar, 256>& shown, unsigned char code)
{
    return code == 0 ? QStringView() : QStringView(&shown[code], 1);
}

}  // namespace

void TForm1::Timer1Timer()
{
    CompactLines& decimal = MemoBinIn->lines();
    TextLines& text = MemoTextIn->lines();
    const std::array<QString, 256>& entries = decimalEntries();
    const std::array<QChar, 256>& shown = codepage::shownCharacters();
    while (INBUFFER() != 0) {
        const auto b = static_cast<unsigned char>(READBYTE());

        // appendToLine gives the line as read back after the write.
        if (decimal.appendToLine(BinLine, entries[b]) > 80) {
            decimal.addEmptyLine();
            BinLine = decimal.lineCount();
        }

        qsizetype textLength = b != 10 ? text.appendToLine(TextLine, characterText(shown, b))
                                       : text.readLine(TextLine).size();
        if (b == 13) {
            text.addEmptyLine();
            ++TextLine;
            textLength = text.readLine(TextLine).size();
        }
        if (textLength > 64) {
            text.addEmptyLine();
            ++TextLine;
        }
    }
    decimal.flush();
    text.flush();
    announceNewText(*MemoBinIn);

    CTSin->setChecked(CTS() == 1);
    DSRin->setChecked(DSR() == 1);
    RIin->setChecked(RI() == 1);
    DCDin->setChecked(DCD() == 1);
    showPortStateInSuccess();
}
