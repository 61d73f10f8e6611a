// SPDX-License-Identifier: GPL-3.0-or-later
#include "present_ports.h"

#include "TRMCOMdec.h"
#include "library_text.h"

#include <QCoreApplication>
#include <QStringList>

// Parses the library's port list, one port a line with tab-separated fields, into records, and
// words descriptions and devices for display. Descriptions pass through portDescription while
// parsing, so callers get them already translated.
QList<ListedPort> presentPorts()
{
    QList<ListedPort> ports;
    for (const QString& line : libraryText(LISTPORTS).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        // Fields 0 to 3 are indexed below, so a shorter line is dropped.
        if (fields.size() < 4)
            continue;
        ListedPort port{fields[1], fields[2], portDescription(fields[3]), {}};
        // "1,3" gives 1 and 3; an empty field gives no numbers.
        for (const QString& number : fields[0].split(',', Qt::SkipEmptyParts))
            port.comNumbers << number.toInt();
        ports << port;
    }
    return ports;
}

QString portDescription(const QString& fromLibrary)
{
    if (fromLibrary == QLatin1String("built-in serial port"))
        return QCoreApplication::translate("PortDescription", "built-in serial port");
    if (fromLibrary == QLatin1String("the loopback plug"))
        return QCoreApplication::translate("PortDescription", "the loopback plug");
    return fromLibrary;
}

QString describedDevice(const QString& device, const QString& description)
{
    return description.isEmpty() ? device : device + QLatin1String(" (") + description + u')';
}
