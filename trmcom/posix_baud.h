// Baud rates beyond the Bxxx constants need the kernel's own termios
// structure on Linux, which cannot share a file with <termios.h>.
#pragma once

#include <cstdint>

namespace trmcom {

// Both return false when the driver refuses or cannot tell.
bool setBaud(int fd, std::uint32_t baud);
bool readBaud(int fd, std::uint32_t& baud);

}  // namespace trmcom
