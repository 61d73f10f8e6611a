// SPDX-License-Identifier: GPL-3.0-or-later
// A serial device through the POSIX terminal interface: raw 8-bit, no flow
// control, no translation, opened exclusively, and left at close as it was found.
#pragma once

#include "device_opener.h"

namespace trmcom {

OpenResult openPosixDevice(const std::string& path, const LineSettings& settings);

}  // namespace trmcom
