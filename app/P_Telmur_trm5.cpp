// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal: one window, run until it is closed.
#include "TRMCOMdec.h"
#include "Telmur_trm5.h"
#include "command_line.h"
#include "display_check.h"
#include "environment_check.h"
#include "outcome_words.h"
#include "port_listing.h"
#include "quit_on_signal.h"
#include "translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// An absolute path, so the status tool tip says exactly where the log is;
// a log that cannot be written is said once here, and the terminal goes on.
void startLog(const QString& file, std::int32_t (*start)(const char*), bool timestamped)
{
    if (!file.isEmpty() && start(QFileInfo(file).absoluteFilePath().toLocal8Bit().constData()) == 0)
        std::fprintf(stderr, "telmur-terminal: %s\n", logWord(timestamped).toLocal8Bit().constData());
}

// The icon as the program carries it, in each size it is drawn for.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/telmur-terminal.png").arg(size));
    return icon;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The user's language from the first word on, the command line's included.
    Translations translations;
    // The command line first: --help, --version and mistakes answer without a
    // display, so a plain application carries the translations until then.
    int textArgc = 1;
    char programName[] = "telmur-terminal";
    char* textArgv[] = {programName, nullptr};
    std::optional<QCoreApplication> beforeTheWindow(std::in_place, textArgc, textArgv);
    translations.install();
    const CommandLine line = readCommandLine(argumentsOf(argc, argv));
    if (line.outcome == CommandLine::Outcome::ExitNow) {
        std::fputs(line.forStdout.toLocal8Bit().constData(), stdout);
        std::fputs(line.forStderr.toLocal8Bit().constData(), stderr);
        return line.exitCode;
    }
    // A variable that can never work is said at start, not first at Open.
    std::fputs(environmentWarnings(QProcessEnvironment::systemEnvironment()).toLocal8Bit().constData(),
               stderr);
    // The command line's COM numbers come before everything else the library knows.
    for (const auto& [comNumber, device] : line.ports)
        OVERRIDECOM(comNumber, device.toLocal8Bit().constData());
    if (line.listPorts) {
        std::fputs(portListing().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // One plain line, rather than Qt's abort, where no window can be shown.
    DisplayCheck display;
    if (!display.unreachable().isEmpty()) {
        std::fputs(display.unreachable().toLocal8Bit().constData(), stderr);
        return 1;
    }
    startLog(line.logFile, LOGFILE, false);
    startLog(line.timestampLogFile, LOGTIMESTAMPS, true);
    beforeTheWindow.reset();
    QApplication application(argc, argv);
    translations.install();
    display.release();
    // Task bars and window lists show it.
    application.setWindowIcon(programIcon());
    // A logout, kill or Ctrl+C ends it as closing the window does.
    const QuitOnSignal endsOnSignal;
    // The window's own settings, then its start-up defaults.
    TForm1 Form1;
    Form1.show();
    // Every action from here on is a handler of the window, run by this loop.
    return application.exec();
}
