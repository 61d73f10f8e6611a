// SPDX-License-Identifier: GPL-3.0-or-later
// The receive poll: every byte waiting in the library goes through both
// views, then the four modem inputs are shown.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "compact_view.h"
#include "compact_view_accessible.h"
#include "text_view.h"

#include <QCheckBox>
#include <QDateTime>

namespace {

// When the byte READBYTE gave last was read from the device; should the
// library not know, it was read no later than now.
qint64 lastByteReadAt()
{
    std::int64_t at = 0;
    return RECEIVEDAT(&at) == 1 ? at : QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

// The newest byte b may begin a line of either view: if so, its time is
// kept. Out of the poll's loop, which then holds no more than before.
void TForm1::lineBegun(unsigned char b)
{
    LineTimes& times = received_.lineTimes();
    if (times.begins(b))
        times.begun(received_.size() - 1, b, lastByteReadAt());
}

void TForm1::Timer1Timer()
{
    CompactLines& decimal = MemoBinIn->lines();
    TextLines& text = MemoTextIn->lines();
    while (INBUFFER() != 0) {
        const auto b = static_cast<unsigned char>(READBYTE());
        // Stored once, before either view's line rule: both views' lines are
        // runs of these bytes.
        received_.append(b);
        // The library is asked the time once a line, not once a byte.
        if (received_.lineTimes().awaited()) [[unlikely]]
            lineBegun(b);

        // Decimal view: line BinLine written as its old text and b's entry
        // ("b "); appendByte gives the line as read back after the write.
        if (decimal.appendByte(BinLine) > 80) {
            decimal.addEmptyLine();
            BinLine = decimal.lineCount();
            received_.lineTimes().decimalLineEnded();
        }

        // Text view: b's character appended to line TextLine, unless b is 10.
        qsizetype textLength = b != 10 ? text.appendByte(TextLine) : text.readLength(TextLine);
        if (b == 13) {
            text.addEmptyLine();
            ++TextLine;
            received_.lineTimes().textLineEnded();
            textLength = text.readLength(TextLine);
        }
        if (textLength > 64) {
            text.addEmptyLine();
            ++TextLine;
            received_.lineTimes().textLineEnded();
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
