// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_baud.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <initializer_list>

namespace trmcom {

namespace {

// A standard rate goes in as its constant, so that every tool that reads the
// line with the ordinary termios calls sees it; only other rates need BOTHER.
tcflag_t standardRate(std::uint32_t baud)
{
    switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return BOTHER;
    }
}

// Emulated ports (umockdev's, some USB-over-network layers) answer only the
// ordinary termios calls; a standard rate can still be set and read there.
bool setStandardBaud(int fd, tcflag_t rate) { return rate != BOTHER && setRateConstant(fd, rate); }

bool readStandardBaud(int fd, std::uint32_t& baud)
{
    unsigned rate = 0;
    if (!readRateConstant(fd, rate))
        return false;
    for (std::uint32_t candidate :
         {50u,     75u,     110u,     134u,     150u,     200u,     300u,     600u,     1200u,    1800u,
          2400u,   4800u,   9600u,    19200u,   38400u,   57600u,   115200u,  230400u,  460800u,  500000u,
          576000u, 921600u, 1000000u, 1152000u, 1500000u, 2000000u, 2500000u, 3000000u, 3500000u, 4000000u})
        if (standardRate(candidate) == rate) {
            baud = candidate;
            return true;
        }
    return false;
}

}  // namespace

bool setBaud(int fd, std::uint32_t baud)
{
    termios2 line{};
    const tcflag_t rate = standardRate(baud);
    if (ioctl(fd, TCGETS2, &line) != 0)
        return errno == ENOTTY && setStandardBaud(fd, rate);
    line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= rate | (rate << IBSHIFT);
    line.c_ispeed = baud;
    line.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &line) == 0;
}

bool readBaud(int fd, std::uint32_t& baud)
{
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return errno == ENOTTY && readStandardBaud(fd, baud);
    baud = line.c_ospeed;
    return true;
}

}  // namespace trmcom
