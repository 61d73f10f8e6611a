// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_baud.h"

#include <termios.h>

namespace trmcom {

// Where the kernel takes the rate as a number in the speed field (the BSDs
// and macOS), cfsetspeed passes any rate through to the driver.
bool setBaud(int fd, std::uint32_t baud)
{
    termios line{};
    return tcgetattr(fd, &line) == 0 && cfsetspeed(&line, static_cast<speed_t>(baud)) == 0
           && tcsetattr(fd, TCSANOW, &line) == 0;
}

bool readBaud(int fd, std::uint32_t& baud)
{
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return false;
    baud = static_cast<std::uint32_t>(cfgetospeed(&line));
    return true;
}

}  // namespace trmcom
