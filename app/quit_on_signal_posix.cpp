// SPDX-License-Identifier: GPL-3.0-or-later
// A signal handler may do next to nothing, so it only writes the signal's
// number into a pipe; the event loop reads it there, as any other event.
#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Open for the whole run: a signal that comes while the program is already
// ending lands in the pipe and disturbs nothing.
int signalPipe[2] = {-1, -1};

extern "C" void tellTheLoop(int number)
{
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitOnSignal::QuitOnSignal()
{
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their default: they end the program at once
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
        char byte;
        while (::read(signalPipe[0], &byte, 1) == 1) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = tellTheLoop;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a read or a wait of the library goes on unharmed.
    // Reset after the first: when the window cannot answer, the next signal ends it.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int number : endingSignals)
        sigaction(number, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() = default;
