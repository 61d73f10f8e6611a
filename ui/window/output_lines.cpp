// SPDX-License-Identifier: GPL-3.0-or-later
// The output lines DTR, RTS and TXD by hand, and the reset pulse on DTR.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "busy_cursor.h"

#include <QCheckBox>

void TForm1::DTRselClick() { DTR(DTRsel->isChecked() ? 1 : 0); }

void TForm1::RTSselClick() { RTS(RTSsel->isChecked() ? 1 : 0); }

void TForm1::TXDselClick() { TXD(TXDsel->isChecked() ? 1 : 0); }

// The pulse leaves DTRsel as it is: afterwards DTR is off whatever the box shows.
void TForm1::Button2Click()
{
    BusyCursor busy;
    DTR(1);
    DELAY(200.0);
    DTR(0);
}
