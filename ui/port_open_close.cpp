// SPDX-License-Identifier: GPL-3.0-or-later
// Open and Close: the selectors become the mode string, the outcome shows
// in Success, and the receive poll starts and stops.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "mode_string.h"
#include "number_reader.h"
#include "selector_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace {

QString openedText(std::int32_t comNumber) { return QStringLiteral("COM%1 geöffnet").arg(comNumber); }

const QString errorText = QStringLiteral("COM Error");

}  // namespace

void TForm1::OpenClick()
{
    cancelFileSend();
    ComNumber = readLeadingNumber(ComSel->text()) & 7;
    const QString baud = BaudSel->text();
    const QString parity = ParitySel->text();
    const QString dataBits = BitsSel->text();
    if (StopSel->selectedEntry() < 0)
        StopSel->selectEntry(0);
    const QString stopBits = StopSel->text();
    // The buffer selection is read and limited, but nothing takes it yet.
    [[maybe_unused]] const std::int32_t buffers = std::clamp(readLeadingNumber(PufferSel->text()), 1, 10);
    TimeoutValue = 2;

    const QByteArray mode = modeString(ComNumber, baud, parity, dataBits, stopBits);
    const std::int32_t opened = OPENCOM(mode.constData());
    setStatus(opened < 1 ? errorText : openedText(ComNumber));
    showPortStateInSuccess();
    showComMeaning();  // Open may have given this number its adapter

    if (DTRsel->isChecked())
        DTR(1);
    if (RTSsel->isChecked())
        RTS(1);
    if (TXDsel->isChecked())
        TXD(1);
    TIMEOUTS(TimeoutValue);
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::CloseClick()
{
    cancelFileSend();
    CLOSECOM();
    setStatus(QStringLiteral("geschlossen"));
    showPortStateInSuccess();
    Timer1->stop();
}

// The library's word on the port goes into the tool tip of Success, and for
// the keyboard into the window's What's This (Shift+F1 anywhere). A port
// that goes away after opening, or comes back, changes the status text too:
// the window must not claim an open port that is gone.
void TForm1::showPortStateInSuccess()
{
    char text[1024];
    const auto state = static_cast<PortState>(COMINFO(text, sizeof text));
    const QString word = QString::fromUtf8(text);
    if (Success->toolTip() != word) {
        Success->setToolTip(word);
        setWhatsThis(word);
    }
    if (Timer1->isActive() && shownPortState_ == PortState::Open && state == PortState::Failed)
        setStatus(errorText);
    else if (Timer1->isActive() && shownPortState_ == PortState::Failed && state == PortState::Open)
        setStatus(openedText(ComNumber));
    shownPortState_ = state;
}
