// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal's command line asks for. It is read before any window
// system is touched, so --help and --version answer without a display.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Outcome { RunWindow, ExitNow };
    Outcome outcome = Outcome::RunWindow;
    int exitCode = 0;   // with ExitNow: 0 after --help/--version, 2 after a bad option
    QString forStdout;  // what to print before exiting
    QString forStderr;
    QList<QPair<int, QString>> ports;  // --port N=DEVICE, in order, then DEVICE alone as COM2
    bool listPorts = false;            // --list-ports: print them and exit
    QString logFile;                   // --log: where received bytes are appended; empty for none
    QString timestampLogFile;          // --log-timestamps: where each received chunk is appended
                                       // as a line, its time and its bytes in hex; empty for none
};

// Reads the arguments (arguments[0] is the program). Never touches a display.
CommandLine readCommandLine(const QStringList& arguments);

// Why the library opens no device of this name's kind (bogus://x); empty
// for a device path and every kind it has.
QString deviceProblem(const QString& device);
