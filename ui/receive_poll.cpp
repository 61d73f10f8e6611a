// SPDX-License-Identifier: GPL-3.0-or-later
// The receive poll: every byte waiting in the library goes through both
// views, then the four modem inputs are shown.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "compact_view.h"
#include "compact_view_accessible.h"
#include "text_view.h"

#include <QCheckBox>

void TForm1::Timer1Timer()
{
    CompactLines& decimal = MemoBinIn->lines();
    TextLines& text = MemoTextIn->lines();
    while (INBUFFER() != 0) {
        const auto b = static_cast<unsigned char>(READBYTE());
        // Stored once, before either view's line rule: both views' lines are
        // runs of these bytes.
        received_.append(b);

        // Decimal view: line BinLine written as its old text and b's entry
        // ("b "); appendByte gives the line as read back after the write.
        if (decimal.appendByte(BinLine) > 80) {
            decimal.addEmptyLine();
            BinLine = decimal.lineCount();
        }

        // Text view: b's character appended to line TextLine, unless b is 10.
        qsizetype textLength = b != 10 ? text.appendByte(TextLine) : text.readLength(TextLine);
        if (b == 13) {
            text.addEmptyLine();
            ++TextLine;
            textLength = text.readLength(TextLine);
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
