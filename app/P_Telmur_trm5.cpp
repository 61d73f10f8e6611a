// The terminal: one window, run until it is closed.
#include "Telmur_trm5.h"
#include "TRMCOMdec.h"
#include "command_line.h"
#include "port_listing.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The command line first: --help, --version and mistakes answer without a display.
    const CommandLine line = readCommandLine(argumentsOf(argc, argv));
    if (line.outcome == CommandLine::Outcome::ExitNow) {
        std::fputs(line.forStdout.toLocal8Bit().constData(), stdout);
        std::fputs(line.forStderr.toLocal8Bit().constData(), stderr);
        return line.exitCode;
    }
    // The command line's COM numbers come before everything else the library knows.
    for (const auto& [comNumber, device] : line.ports)
        OVERRIDECOM(comNumber, device.toLocal8Bit().constData());
    if (line.listPorts) {
        std::fputs(portListing().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    // The window's own settings, then its start-up defaults.
    TForm1 Form1;
    Form1.show();
    // Every action from here on is a handler of the window, run by this loop.
    return application.exec();
}
