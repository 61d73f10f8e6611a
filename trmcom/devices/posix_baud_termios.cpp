// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_baud.h"

#include <termios.h>

namespace trmcom {

// Sets and reads the rate as a termios speed constant; the current settings are fetched first so
// that only the two speeds change.
bool setRateConstant(int fd, unsigned rate)
{
    termios line{};
    return tcgetattr(fd, &line) == 0 && cfsetispeed(&line, rate) == 0 && cfsetospeed(&line, rate) == 0
           && tcsetattr(fd, TCSANOW, &line) == 0;
}

bool readRateConstant(int fd, unsigned& rate)
{
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return false;
    rate = cfgetospeed(&line);
    return true;
}

}  // namespace trmcom
