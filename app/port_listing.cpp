// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_listing.h"

#include "TRMCOMdec.h"
#include "library_text.h"

#include <QCoreApplication>
#include <QStringList>

QString portListing()
{
    // The loopback plug is always there; it shows only where a number means it.
    QStringList presentPorts = libraryText(LISTPORTS).split('\n', Qt::SkipEmptyParts);
    presentPorts.removeIf([](const QString& port) { return port.section('\t', 1, 1) == "loop://"; });
    QString listing;
    for (int n = 0; n < 8; ++n) {
        std::int32_t state = 0;
        const QStringList meaning = libraryText([&](char* text, std::int32_t size) {
                                        state = COMMEANING(n, text, size);
                                        return 0;
                                    }).split('\n');
        if (state == -2)
            continue;
        listing += meaning.join("\n    ") + "\n";
        for (const QString& port : presentPorts) {
            const QStringList fields = port.split('\t');
            if (fields.size() >= 4 && !fields[2].isEmpty()
                && meaning.first().startsWith(QStringLiteral("COM%1 = %2").arg(n).arg(fields[1])))
                listing += "    "
                           + QCoreApplication::translate("PortListing", "in any socket: %1").arg(fields[2])
                           + u'\n';
        }
    }
    QStringList unnumbered;
    for (const QString& port : presentPorts) {
        const QStringList fields = port.split('\t');
        if (fields.size() >= 4 && fields[0].isEmpty())
            unnumbered << "    " + fields[1] + (fields[3].isEmpty() ? "" : " (" + fields[3] + ")");
    }
    if (!unnumbered.isEmpty())
        listing += QCoreApplication::translate("PortListing", "No COM number yet:") + u'\n'
                   + unnumbered.join('\n') + u'\n';
    if (presentPorts.isEmpty())
        listing += QCoreApplication::translate("PortListing", "No serial port is present.") + u'\n';
    listing += QCoreApplication::translate(
                   "PortListing", "Give a port a COM number with --port N=DEVICE, or in the window: "
                                  "right-click the COM selector (or press its menu key) and pick the port.")
               + u'\n';
    std::int32_t kept = 1;
    const QString keeping = libraryText([&kept](char* text, std::int32_t size) {
        kept = ASSIGNINFO(text, size);
        return 0;
    });
    return kept == 0 ? listing + keeping + "\n" : listing;
}
