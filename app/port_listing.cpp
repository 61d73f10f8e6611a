// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_listing.h"

#include "TRMCOMdec.h"
#include "outcome_words.h"
#include "present_ports.h"

#include <QCoreApplication>
#include <QStringList>

QString portListing()
{
    // The loopback plug is always there; it shows only where a number means it.
    QList<ListedPort> present = presentPorts();
    present.removeIf([](const ListedPort& port) { return port.device == QLatin1String("loop://"); });
    QString listing;
    for (int n = 0; n < 8; ++n) {
        ComOutcome meaning{};
        if (COMOUTCOME(COM_ABOUT_COM0 + n, &meaning) != COM_MEANS)
            continue;
        listing += OutcomeWords::comMeaning(meaning, present).split(u'\n').join("\n    ") + "\n";
        for (const ListedPort& port : present)
            if (!port.stablePath.isEmpty() && port.comNumbers.contains(n))
                listing +=
                    "    "
                    + QCoreApplication::translate("PortListing", "in any socket: %1").arg(port.stablePath)
                    + u'\n';
    }
    QStringList unnumbered;
    for (const ListedPort& port : present)
        if (port.comNumbers.isEmpty())
            unnumbered << "    " + describedDevice(port.device, port.description);
    if (!unnumbered.isEmpty())
        listing += QCoreApplication::translate("PortListing", "No COM number yet:") + u'\n'
                   + unnumbered.join('\n') + u'\n';
    if (present.isEmpty())
        listing += QCoreApplication::translate("PortListing", "No serial port is present.") + u'\n';
    listing += QCoreApplication::translate(
                   "PortListing", "Give a port a COM number with --port N=DEVICE, or in the window: "
                                  "right-click the COM selector (or press its menu key) and pick the port.")
               + u'\n';
    const QString notKept = numbersNotKeptWord();
    return notKept.isEmpty() ? listing : listing + notKept + u'\n';
}
