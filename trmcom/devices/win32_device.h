// SPDX-License-Identifier: GPL-3.0-or-later
// A serial device through the Win32 communications functions: raw 8-bit, no
// flow control, opened exclusively, every setting read back.
#pragma once

#include "device_opener.h"

namespace trmcom {

OpenResult openWin32Device(const std::string& path, const LineSettings& settings);

}  // namespace trmcom
