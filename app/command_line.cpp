// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QCommandLineParser>

namespace {

struct Options {
    QCommandLineOption help{QStringList{"h", "help"}, "Shows this help and exits."};
    QCommandLineOption version{QStringList{"v", "version"}, "Shows the name and version and exits."};
};

}  // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Serial-line terminal for TELMUR boards.");
    Options options;
    parser.addOption(options.help);
    parser.addOption(options.version);

    CommandLine line;
    if (!parser.parse(arguments)) {
        line.outcome = CommandLine::Outcome::ExitNow;
        line.exitCode = 2;
        line.forStderr = parser.errorText() + "\nTry '--help' for the options.\n";
        return line;
    }
    if (parser.isSet(options.help)) {
        line.outcome = CommandLine::Outcome::ExitNow;
        line.forStdout = parser.helpText();
        return line;
    }
    if (parser.isSet(options.version)) {
        line.outcome = CommandLine::Outcome::ExitNow;
        line.forStdout = QStringLiteral("telmur-terminal " TELMUR_VERSION "\n");
        return line;
    }
    return line;
}
