// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_opener.h"

#include <cstdlib>

namespace trmcom {

// Maps a COM number to a device name: a non-empty environment variable wins for any number, else
// numbers from 1 up get the platform's name, 3 giving /dev/ttyS2 on Linux.
std::string devicePath(int comNumber)
{
    const std::string variable = "TELMUR_COM" + std::to_string(comNumber);
    if (const char* named = std::getenv(variable.c_str()); named && *named)
        return named;
    if (comNumber < 1)
        return {};
#if defined(_WIN32)
    return "\\\\.\\COM" + std::to_string(comNumber);
#elif defined(__linux__)
    return "/dev/ttyS" + std::to_string(comNumber - 1);
#else
    return {};
#endif
}

}  // namespace trmcom
