// SPDX-License-Identifier: GPL-3.0-or-later
// The one place per platform where the system's error numbers (errno on
// POSIX, GetLastError() and the C runtime's errno on Windows) become the
// library's outcomes: system_outcome_posix.cpp, system_outcome_win32.cpp.
#pragma once

#include "outcome.h"

#include <string>

namespace trmcom {

// The system's own words for error.
std::string systemText(int error);
// Opening the device at path failed.
Outcome openFailure(int error, const std::string& path);
// The open device failed while read or written: how it went away.
Outcome goneFailure(int error);
// A call that took none of the settings asked, or that found no serial port,
// failed: code (COM_SETTING_REFUSED, COM_NOT_SERIAL) with the system's words.
Outcome settingFailure(int code, int error);
// A connection to a serial server failed (POSIX builds only).
Outcome connectFailure(int error);
// A log's file could not be opened, written or handed to the disk.
Outcome logFailure(int code, int error);

}  // namespace trmcom
