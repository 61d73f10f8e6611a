// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "TRMCOMdec.h"
#include "library_text.h"
#include "outcome_words.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The library's Windows build has no network ports.
#ifdef Q_OS_WIN
constexpr const char* devicesNamed =
    QT_TRANSLATE_NOOP("CommandLine", "a port name such as COM12, or loop://");
#else
constexpr const char* devicesNamed =
    QT_TRANSLATE_NOOP("CommandLine", "a path, loop://, rfc2217://HOST:PORT or socket://HOST:PORT");
#endif

struct Options {
    QCommandLineOption help{QStringList{"h", "help"},
                            QCoreApplication::translate("CommandLine", "Shows this help and exits.")};
    QCommandLineOption version{
        QStringList{"v", "version"},
        QCoreApplication::translate("CommandLine", "Shows the name and version and exits.")};
    QCommandLineOption port{"port",
                            QCoreApplication::translate(
                                "CommandLine", "Makes COM number N (0 to 7) mean DEVICE (%1) for this run, "
                                               "before TELMUR_COM<N> and the remembered numbers. Repeatable.")
                                .arg(QCoreApplication::translate("CommandLine", devicesNamed)),
                            QCoreApplication::translate("CommandLine", "N=DEVICE")};
    QCommandLineOption listPorts{
        "list-ports", QCoreApplication::translate(
                          "CommandLine", "Lists the COM numbers, devices and descriptions, and exits.")};
    QCommandLineOption log{
        "log",
        QCoreApplication::translate("CommandLine",
                                    "Appends every received byte, raw and unchanged, to FILE (never "
                                    "truncating it). The status tool tip says where it logs."),
        QCoreApplication::translate("CommandLine", "FILE")};
    QCommandLineOption logTimestamps{
        "log-timestamps",
        QCoreApplication::translate("CommandLine",
                                    "Appends each received chunk to FILE as one line, beside --log or "
                                    "alone: the local time it arrived, to the millisecond, then its bytes "
                                    "in hex:\n\"2026-12-24 11:20:14.123  48 49 0D 0A\"."),
        QCoreApplication::translate("CommandLine", "FILE")};
};

// The COM number the window starts with: a device given alone is for it.
constexpr int startingComNumber = 2;

CommandLine mistake(const QString& what)
{
    CommandLine line;
    line.outcome = CommandLine::Outcome::ExitNow;
    line.exitCode = 2;
    line.forStderr =
        "telmur-terminal: " + what + u'\n'
        + QCoreApplication::translate("CommandLine", "Try 'telmur-terminal --help' for the options.") + u'\n';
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
    return equals > 0 && isNumber && assignment.first >= 0 && assignment.first <= 7
           && !assignment.second.isEmpty();
}

}  // namespace

QString deviceProblem(const QString& device)
{
    std::int32_t known = 0;
    QString why = libraryText([&](char* text, std::int32_t size) {
        known = CHECKDEVICE(device.toLocal8Bit().constData(), text, size);
        return 0;
    });
    if (known)
        return {};
    // The library's outcome in the user's language; its English where it names none.
    ComOutcome refused{};
    if (COMOUTCOME(COM_ABOUT_DEVICE_CHECK, &refused) == COM_NOTHING)
        return why;
    QString said = OutcomeWords::cause(refused);
    while (said.endsWith(u'.'))
        said.chop(1);
    return said;
}

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Serial-line terminal for TELMUR boards."));
    Options options;
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.port);
    parser.addOption(options.listPorts);
    parser.addOption(options.log);
    parser.addOption(options.logTimestamps);
    parser.addPositionalArgument(
        QCoreApplication::translate("CommandLine", "DEVICE"),
        QCoreApplication::translate("CommandLine",
                                    "Makes COM%1, the number the window starts with, mean DEVICE "
                                    "for this run, as --port %1=DEVICE does.")
            .arg(startingComNumber),
        QCoreApplication::translate("CommandLine", "[DEVICE]"));

    if (!parser.parse(arguments))
        return mistake(parser.errorText());
    if (parser.isSet(options.help))
        return answer(parser.helpText());
    if (parser.isSet(options.version))
        return answer(QStringLiteral("telmur-terminal " TELMUR_VERSION "\n"));
    const QStringList devices = parser.positionalArguments();
    if (devices.size() > 1)
        return mistake(
            QCoreApplication::translate("CommandLine",
                                        "one DEVICE at most, for COM%1 ('%2' and '%3' given); give other COM "
                                        "numbers theirs with --port N=DEVICE")
                .arg(QString::number(startingComNumber), devices[0], devices[1]));

    CommandLine line;
    if (parser.isSet(options.log)) {
        line.logFile = parser.value(options.log);
        if (line.logFile.isEmpty())
            return mistake(QCoreApplication::translate("CommandLine", "--log needs a file name"));
    }
    if (parser.isSet(options.logTimestamps)) {
        line.timestampLogFile = parser.value(options.logTimestamps);
        if (line.timestampLogFile.isEmpty())
            return mistake(QCoreApplication::translate("CommandLine", "--log-timestamps needs a file name"));
    }
    for (const QString& value : parser.values(options.port)) {
        QPair<int, QString> assignment;
        if (!readPortAssignment(value, assignment))
            return mistake(QCoreApplication::translate(
                               "CommandLine",
                               "--port %1: expected N=DEVICE with N from 0 to 7, e.g. --port 2=/dev/ttyUSB0")
                               .arg(value));
        if (const QString why = deviceProblem(assignment.second); !why.isEmpty())
            return mistake("--port " + value + ": " + why);
        if (!devices.isEmpty() && assignment.first == startingComNumber)
            return mistake(
                QCoreApplication::translate(
                    "CommandLine", "both DEVICE (%1) and --port %2 say what COM%3 means; give one of them")
                    .arg(devices[0], value, QString::number(startingComNumber)));
        line.ports << assignment;
    }
    if (!devices.isEmpty()) {
        if (const QString why = deviceProblem(devices[0]); !why.isEmpty())
            return mistake(devices[0] + ": " + why);
        line.ports << qMakePair(startingComNumber, devices[0]);
    }
    line.listPorts = parser.isSet(options.listPorts);
    return line;
}
