// SPDX-License-Identifier: GPL-3.0-or-later
#include "environment_check.h"

#include "command_line.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

QString environmentWarnings(const QProcessEnvironment& environment)
{
    // The COM selector offers 0 to 7, so no other number is ever opened.
    static const QRegularExpression windowsNumber("^TELMUR_COM[0-7]$");
    QStringList names = environment.keys().filter(QRegularExpression("^TELMUR_COM"));
    names.sort();
    QString warnings;
    for (const QString& name : names) {
        const QString device = environment.value(name);
        if (!windowsNumber.match(name).hasMatch())
            warnings +=
                "telmur-terminal: "
                + QCoreApplication::translate(
                      "CommandLine",
                      "%1 is not used: the window's COM numbers go from 0 to 7 (TELMUR_COM0 to TELMUR_COM7)")
                      .arg(name)
                + u'\n';
        else if (const QString why = deviceProblem(device); !device.isEmpty() && !why.isEmpty())
            warnings += "telmur-terminal: " + name + "=" + device + ": " + why + "\n";
    }
    return warnings;
}
