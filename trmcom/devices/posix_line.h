// SPDX-License-Identifier: GPL-3.0-or-later
// A POSIX terminal's line settings: set raw with the framing asked for,
// read back, and put back as they were found.
#pragma once

#include "line_settings.h"
#include "outcome.h"

#include <cstdint>
#include <string>
#include <termios.h>

namespace trmcom {

// The line's settings as this terminal found them.
struct FoundLine {
    termios settings{};
    std::uint32_t baud = 0;
    bool known = false;
    bool baudKnown = false;
};

FoundLine foundLine(int fd);

// Put back at close, as Qt SerialPort does, so the next program finds the
// line as it was: a rate beyond the B constants needs its own call. At once,
// not after a drain: a far end that reads nothing would hold Close up for good.
void putBack(int fd, const FoundLine& line);

// Raw 8-bit transparency: no echo, no CR/LF translation, no software or
// hardware flow control, the modem status ignored for reading. False with
// the reason in refused when the driver will not.
bool applyFraming(int fd, const LineSettings& s, Outcome& refused);

// What the line runs with now, as read back from the driver.
LineSettings readBack(int fd, const LineSettings& asked);

}  // namespace trmcom
