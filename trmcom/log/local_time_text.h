// SPDX-License-Identifier: GPL-3.0-or-later
// A moment as the timestamped log writes it: local time to the millisecond,
// "2026-12-24 11:20:14.123", sorting as text does.
#pragma once

#include <cstdint>
#include <string>

namespace trmcom {

std::string localTimeText(std::int64_t msSinceEpoch);

}  // namespace trmcom
