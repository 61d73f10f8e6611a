// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that end a desktop program from outside (SIGTERM from a
// logout, systemctl or kill, SIGHUP when the shell that started it goes,
// SIGINT from Ctrl+C there) end the terminal as closing its window does:
// the event loop returns, main() returns 0, and the library, taken down at
// exit, releases the port and closes the log. The same signal once more
// ends the program at once, should the window not answer.
#pragma once

#include <memory>

class QSocketNotifier;

class QuitOnSignal {
public:
    // After the application object: the loop is told through it.
    QuitOnSignal();
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;
    ~QuitOnSignal();

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
