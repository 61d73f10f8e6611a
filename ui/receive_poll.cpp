// The receive poll: every byte waiting in the library goes through both
// views, then the four modem inputs are shown.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "code_page.h"
#include "compact_view.h"
#include "editor_lines.h"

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
QString followedBy(QString text, unsigned char code)
{
    if (code != 0)
        text += codepage::shownCharacter(code);
    return text;
}

}  // namespace

void TForm1::Timer1Timer()
{
    MemoLines& decimal = *MemoBinIn;
    MemoLines& text = *textInLines_;
    while (INBUFFER() != 0) {
        const auto b = static_cast<unsigned char>(READBYTE());

        decimal.writeLine(BinLine, decimal.readLine(BinLine) + decimalEntries()[b]);
        if (decimal.readLine(BinLine).size() > 80) {
            decimal.addEmptyLine();
            BinLine = decimal.lineCount();
        }

        if (b != 10)
            text.writeLine(TextLine, followedBy(text.readLine(TextLine), b));
        if (b == 13) {
            text.addEmptyLine();
            ++TextLine;
        }
        if (text.readLine(TextLine).size() > 64) {
            text.addEmptyLine();
            ++TextLine;
        }
    }
    decimal.flush();
    text.flush();

    CTSin->setChecked(CTS() == 1);
    DSRin->setChecked(DSR() == 1);
    RIin->setChecked(RI() == 1);
    DCDin->setChecked(DCD() == 1);
    showPortState();
}
