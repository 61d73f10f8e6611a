// SPDX-License-Identifier: GPL-3.0-or-later
// A pipe that wakes a thread waiting in poll(): a wake-up given before the
// wait is kept until the wait takes it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace trmcom {

class WakePipe {
public:
    WakePipe()
    {
        if (pipe(ends_) != 0) {
            ends_[0] = ends_[1] = -1;
            return;
        }
        for (int end : ends_) {
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
    }
    ~WakePipe()
    {
        for (int end : ends_)
            if (end >= 0)
                ::close(end);
    }
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    void wake()
    {
        const char byte = 0;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t written = ::write(ends_[1], &byte, 1);
    }

    // Waits for fd to become readable (fd -1: for a wake-up only), at most
    // timeoutMs, and takes the wake-ups given so far.
    void await(int fd, int timeoutMs)
    {
        pollfd ready[2] = {{ends_[0], POLLIN, 0}, {fd, POLLIN, 0}};
        poll(ready, fd >= 0 ? 2 : 1, timeoutMs);
        if (ready[0].revents & POLLIN) {
            char taken[64];
            while (::read(ends_[0], taken, sizeof taken) > 0) {
            }
        }
    }

private:
    int ends_[2];
};

}  // namespace trmcom
