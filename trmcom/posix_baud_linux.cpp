/*
 * Sets and reads a line's speed as a plain number through the kernel's termios2 calls.
 */
#include "posix_baud.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace trmcom {

bool setBaud(int fd, std::uint32_t baud)
{
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    // Clears the output and, shifted, the input rate code, so no old bits mix with BOTHER.
    line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    line.c_ispeed = baud;
    line.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &line) == 0;
}

bool readBaud(int fd, std::uint32_t& baud)
{
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    baud = line.c_ospeed;
    return true;
}

}  // namespace trmcom
