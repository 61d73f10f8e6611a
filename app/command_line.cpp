// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QCommandLineParser>

namespace {

// The library's Windows build has no network ports.
#ifdef Q_OS_WIN
constexpr const char* devicesNamed = "a port name such as COM12, or loop://";
#else
constexpr const char* devicesNamed = "a path, loop://, rfc2217://HOST:PORT or socket://HOST:PORT";
#endif

struct Options {
    QCommandLineOption help{QStringList{"h", "help"}, "Shows this help and exits."};
    QCommandLineOption version{QStringList{"v", "version"},
                               "Shows the name and version and exits."};
    QCommandLineOption port{"port",
                            QStringLiteral("Makes COM number N (0 to 7) mean DEVICE (%1) for this run, "
                                           "before TELMUR_COM<N> and the remembered numbers. Repeatable.")
                                .arg(devicesNamed),
                            "N=DEVICE"};
    QCommandLineOption listPorts{"list-ports", "Lists the COM numbers, devices and descriptions, and exits."};
    QCommandLineOption log{"log",
                           "Appends every received byte, raw and unchanged, to FILE (never "
                           "truncating it). The status tool tip says where it logs.",
                           "FILE"};
};

CommandLine mistake(const QString& what)
{
    CommandLine line;
    line.outcome = CommandLine::Outcome::ExitNow;
    line.exitCode = 2;
    line.forStderr =
        "telmur-terminal: " + what + "\nTry 'telmur-terminal --help' for the options.\n";
    return line;
}

CommandLine answer(const QString& text)
{
    CommandLine line;
    line.outcome = CommandLine::Outcome::ExitNow;
    line.forStdout = text;
    return line;
}

// "2=/dev/ttyUSB0": the COM number the window reaches, and a device.
bool readPortAssignment(const QString& value, QPair<int, QString>& assignment)
{
    const qsizetype equals = value.indexOf('=');
    bool isNumber = false;
    assignment.first = value.left(equals).toInt(&isNumber);
    assignment.second = value.mid(equals + 1);
    return equals > 0 && isNumber && assignment.first >= 0 && assignment.first <= 7 && !assignment.second.isEmpty();
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Serial-line terminal for TELMUR boards.");
    Options options;
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.port);
    parser.addOption(options.listPorts);
    parser.addOption(options.log);

    if (!parser.parse(arguments))
        return mistake(parser.errorText());
    if (parser.isSet(options.help))
        // Read before any application object exists, the parser knows no program name.
        return answer(parser.helpText().replace("<executable_name>", "telmur-terminal"));
    if (parser.isSet(options.version))
        return answer(QStringLiteral("telmur-terminal " TELMUR_VERSION "\n"));
    if (!parser.positionalArguments().isEmpty())
        return mistake("unexpected argument '" + parser.positionalArguments().first() + "'");

    CommandLine line;
    if (parser.isSet(options.log)) {
        line.logFile = parser.value(options.log);
        if (line.logFile.isEmpty())
            return mistake("--log needs a file name");
    }
    for (const QString& value : parser.values(options.port)) {
        QPair<int, QString> assignment;
        if (!readPortAssignment(value, assignment))
            return mistake("--port " + value + ": expected N=DEVICE with N from 0 to 7, e.g. --port 2=/dev/ttyUSB0");
        line.ports << assignment;
    }
    line.listPorts = parser.isSet(options.listPorts);
    return line;
}
