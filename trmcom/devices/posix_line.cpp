// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_line.h"

#include "device_opener.h"
#include "posix_baud.h"
#include "system_outcome.h"

#include <cerrno>
#include <cstring>

namespace trmcom {

FoundLine foundLine(int fd)
{
    FoundLine line;
    line.known = tcgetattr(fd, &line.settings) == 0;
    line.baudKnown = readBaud(fd, line.baud);
    return line;
}

void putBack(int fd, const FoundLine& line)
{
    if (!line.known)
        return;
    tcsetattr(fd, TCSANOW, &line.settings);
    std::uint32_t baud = 0;
    if (line.baudKnown && readBaud(fd, baud) && baud != line.baud)
        setBaud(fd, line.baud);
}

namespace {

tcflag_t sizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

int dataBitsOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

char parityOf(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return 'N';
#ifdef CMSPAR
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? 'M' : 'S';
#endif
    return (cflag & PARODD) ? 'O' : 'E';
}

// The driver keeps the transparency asked for; data bits, parity and stop
// bits are compared with what was asked once the baud rate is set.
bool holdsRawFraming(const termios& held, const termios& asked)
{
    tcflag_t format = CSIZE | PARENB | PARODD | CSTOPB;
#ifdef CMSPAR
    format |= CMSPAR;
#endif
    return held.c_iflag == asked.c_iflag && held.c_oflag == asked.c_oflag && held.c_lflag == asked.c_lflag
           && (held.c_cflag & ~format) == (asked.c_cflag & ~format) && held.c_cc[VMIN] == asked.c_cc[VMIN]
           && held.c_cc[VTIME] == asked.c_cc[VTIME];
}

}  // namespace

bool applyFraming(int fd, const LineSettings& s, Outcome& refused)
{
    termios line{};
    if (tcgetattr(fd, &line) != 0) {
        refused = refusedSetting(s, 0, errno, systemText(errno));
        return false;
    }
#ifndef CMSPAR
    if (s.parity == 'M' || s.parity == 'S') {
        refused = refusedSetting(s, COM_FIELD_PARITY);
        return false;
    }
#endif
    cfmakeraw(&line);
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK);
    line.c_iflag |= IGNBRK;
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
    line.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
    line.c_cflag |= CLOCAL | CREAD | sizeFlag(s.dataBits);
    switch (s.parity) {
    case 'O': line.c_cflag |= PARENB | PARODD; break;
    case 'E': line.c_cflag |= PARENB; break;
#ifdef CMSPAR
    case 'M': line.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 'S': line.c_cflag |= PARENB | CMSPAR; break;
#endif
    default: break;
    }
    if (s.stopBits != StopBits::One)
        line.c_cflag |= CSTOPB;
    // With at least one byte asked for, an empty non-blocking read answers
    // EAGAIN, so a read of 0 can only mean a hang-up.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    // The C library answers EINVAL when the driver took none of the changes,
    // even when the line already holds all of them that it can: a line that
    // this or another program left in this state, or one that cannot hold 7
    // data bits. What the line then holds is the verdict, here for the raw
    // framing and after the baud rate for the character format.
    if (tcsetattr(fd, TCSANOW, &line) != 0) {
        const int error = errno;
        termios held{};
        if (error != EINVAL || tcgetattr(fd, &held) != 0 || !holdsRawFraming(held, line)) {
            refused = refusedSetting(s, 0, error, systemText(error));
            return false;
        }
    }
    return true;
}

LineSettings readBack(int fd, const LineSettings& asked)
{
    termios line{};
    std::uint32_t baud = 0;
    tcgetattr(fd, &line);
    readBaud(fd, baud);
    LineSettings inForce = asked;
    inForce.baud = baud;
    inForce.dataBits = dataBitsOf(line.c_cflag);
    inForce.parity = parityOf(line.c_cflag);
    inForce.stopBits = (line.c_cflag & CSTOPB) ? asked.stopBits : StopBits::One;
    return inForce;
}

}  // namespace trmcom
