// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_time_text.h"

#include <cstdio>
#include <ctime>

namespace trmcom {

// Splits the count into whole seconds, which the C library turns into local calendar fields, and
// milliseconds, which are appended unchanged.
std::string localTimeText(std::int64_t msSinceEpoch)
{
    // Floor division, so a moment before 1970 still has 0 to 999 ms.
    std::int64_t seconds = msSinceEpoch / 1000;
    std::int64_t ms = msSinceEpoch % 1000;
    // Division truncates toward zero: -1 gives 0 s and -1 ms, corrected here to -1 s and 999 ms.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &whole);
#else
    localtime_r(&whole, &local);
#endif
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms));
    return text;
}

}  // namespace trmcom
