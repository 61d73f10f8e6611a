// SPDX-License-Identifier: GPL-3.0-or-later
// Sending: decimal numbers typed into MemoBinOut, text typed into
// MemoTextOut, and the monitor's start sequence.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "busy_cursor.h"
#include "typed_code.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

// The handler sees the key first; the memo then handles the same key as any
// memo does, so nothing is swallowed. Characters that dead keys, Compose or
// an input method make arrive as committed text instead of key presses, and
// each goes out as if typed.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched != MemoBinOut && watched != MemoTextOut) || sendingFile())
        return QWidget::eventFilter(watched, event);
    const auto handle = [this, watched](unsigned char code) {
        if (watched == MemoBinOut)
            Memo1OnkeyPress(code);
        else
            Memo3OnkeyPress(code);
    };
    if (event->type() == QEvent::KeyPress) {
        if (const auto code = typedCode(*static_cast<QKeyEvent*>(event)))
            handle(*code);
    } else if (event->type() == QEvent::InputMethod) {
        for (const char code : committedCodes(*static_cast<QInputMethodEvent*>(event)))
            handle(static_cast<unsigned char>(code));
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Memo1OnkeyPress(unsigned char key)
{
    if (key >= '0' && key <= '9') {
        // Ten or more digits wrap around, in unsigned arithmetic.
        ByteEntry =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(ByteEntry) * 10u + (key - unsigned{'0'}));
    }
    if (key == 13) {
        if (ByteEntry > 255)
            ByteEntry = 255;
        SENDBYTE(ByteEntry);
        ByteEntry = 0;
    }
}

void TForm1::Memo3OnkeyPress(unsigned char key) { SENDBYTE(key <= 96 ? key : key - 32); }

void TForm1::Button3Click()
{
    BusyCursor busy;
    for (int i = 0; i < 6; ++i) {
        SENDBYTE(127);
        DELAY(1000.0);
    }
}
