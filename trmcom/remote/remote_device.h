// SPDX-License-Identifier: GPL-3.0-or-later
// A port that a serial server (ser2net and the like) serves over TCP:
// rfc2217:// negotiates the settings and modem lines with the server,
// socket:// carries bytes only. Opening waits a few seconds at most.
#pragma once

#include "device_opener.h"

namespace trmcom {

OpenResult openRemoteDevice(const std::string& name, const LineSettings& settings,
                            const std::stop_token& stop = {});

}  // namespace trmcom
