// SPDX-License-Identifier: GPL-3.0-or-later
// Open and Close: the selectors become the mode string, the outcome shows
// in Success, and the receive poll starts and stops.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "mode_string.h"
#include "number_reader.h"
#include "outcome_words.h"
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

void TForm1::showInSuccess(const QString& word)
{
    if (Success->toolTip() != word) {
        Success->setToolTip(word);
        setWhatsThis(word);
    }
}

// The port's outcome, in the user's language, goes into the tool tip of
// Success, and for the keyboard into the window's What's This (Shift+F1
// anywhere), each log's on a line of its own. A port that goes away after
// opening, or comes back, changes the status text too: the window must not
// claim an open port that is gone.
void TForm1::showPortStateInSuccess()
{
    const PortOutcome told = askPortOutcome();
    const PortState state = told.outcome.code == COM_OPEN ? PortState::Open
                            : told.outcome.code == COM_NOTHING || told.outcome.code == COM_CLOSED
                                ? PortState::Closed
                                : PortState::Failed;
    ComOutcome logs[2]{};
    COMOUTCOME(COM_ABOUT_LOG, &logs[0]);
    COMOUTCOME(COM_ABOUT_TIMESTAMPED_LOG, &logs[1]);
    // Worded only when it changed: the ports present are looked up for some.
    const QByteArray seen =
        outcomeKey(told.outcome) + outcomeKey(told.reopening) + outcomeKey(logs[0]) + outcomeKey(logs[1]);
    if (seen != shownOutcome_ || Success->toolTip().isEmpty()) {
        shownOutcome_ = seen;
        QString word = OutcomeWords::port(
            told.outcome, told.reopening,
            OutcomeWords::listsPresentPorts(told.outcome) ? presentPorts() : QList<ListedPort>());
        for (bool timestamped : {false, true})
            if (const QString log = OutcomeWords::log(logs[timestamped ? 1 : 0], timestamped); !log.isEmpty())
                word += u'\n' + log;
        showInSuccess(word);
    }
    if (Timer1->isActive() && shownPortState_ == PortState::Open && state == PortState::Failed)
        setStatus(errorText);
    else if (Timer1->isActive() && shownPortState_ == PortState::Failed && state == PortState::Open)
        setStatus(openedText(ComNumber));
    shownPortState_ = state;
}
