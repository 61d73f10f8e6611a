// SPDX-License-Identifier: GPL-3.0-or-later
// The library's outcomes (COMOUTCOME) in the user's language: what
// happened, to which device, and what to do, in sentences of their own so
// that the status tool tip puts the remedy on a line of its own. The
// remedies name the window's own gestures, which the library knows nothing of.
#pragma once

#include "TRMCOMdec.h"
#include "present_ports.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class OutcomeWords {
    Q_DECLARE_TR_FUNCTIONS(OutcomeWords)

public:
    // The port's word for the status tool tip; reopening is the latest try
    // to reopen a device that went away, present the ports there are.
    static QString port(const ComOutcome& outcome, const ComOutcome& reopening,
                        const QList<ListedPort>& present);
    // What a COM number means (COMOUTCOME about COM_ABOUT_COM0 + n), for the COM selector's tool tip.
    static QString comMeaning(const ComOutcome& meaning, const QList<ListedPort>& present);
    // A log's word: where the received bytes go, or why they do not.
    static QString log(const ComOutcome& outcome, bool timestamped);
    // Where the COM numbers given to devices are kept, or why they cannot be
    // and what to do (COMOUTCOME about COM_ABOUT_ASSIGNMENT).
    static QString keeping(const ComOutcome& outcome);
    // What went wrong, without the COM number and the device.
    static QString cause(const ComOutcome& outcome);
    // Whether port() lists the ports present for this outcome: only then
    // need they be looked up.
    static bool listsPresentPorts(const ComOutcome& outcome);

private:
    static QString name(const ComOutcome& outcome);
    static QString line(const ComOutcomeLine& line);
    static QString inForce(const ComOutcome& outcome);
    static QString source(const ComOutcome& outcome);
    static QString remedy(const ComOutcome& outcome, const QList<ListedPort>& present);
    static QString choosing(int comNumber, const QList<ListedPort>& present);
    static QStringList adapters(const ComOutcome& outcome);
    static QString modeField(const ComOutcome& outcome);
    static QString address(const ComOutcome& outcome);
    static QString busy(const ComOutcome& outcome);
    static QString permission(const ComOutcome& outcome);
    static QString refused(const ComOutcome& outcome);
    static QString keptFile(const ComOutcome& outcome);
    static QString notRegular(const ComOutcome& outcome);
    static QString notKept(const ComOutcome& outcome);
};

// The port's outcome and the latest try to reopen it, as the library tells them now.
struct PortOutcome {
    ComOutcome outcome{};
    ComOutcome reopening{};
};
PortOutcome askPortOutcome();
// What tells one outcome from another, for a caller that words only what changed.
QByteArray outcomeKey(const ComOutcome& outcome);
// The port's word as the library tells it now.
QString portWord();
// The log's word (LOGFILE's, or LOGTIMESTAMPS's); empty when none was asked for.
QString logWord(bool timestamped);
// Why the COM numbers given now last for this run only, as the library
// tells it now; empty while they are kept, and in a build that keeps none.
QString numbersNotKeptWord();
