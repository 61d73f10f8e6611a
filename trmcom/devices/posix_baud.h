// SPDX-License-Identifier: GPL-3.0-or-later
// Baud rates beyond the Bxxx constants need the kernel's own termios
// structure on Linux, which cannot share a file with <termios.h>.
#pragma once

#include <cstdint>

namespace trmcom {

// Both return false when the driver refuses or cannot tell.
bool setBaud(int fd, std::uint32_t baud);
bool readBaud(int fd, std::uint32_t& baud);

// A rate as its B constant through tcsetattr and tcgetattr, for devices that
// answer no other calls.
bool setRateConstant(int fd, unsigned rate);
bool readRateConstant(int fd, unsigned& rate);

}  // namespace trmcom
