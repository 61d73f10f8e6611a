// A serial device through Qt SerialPort, the backend where the POSIX
// terminal interface is not there (Windows). Qt's port serves the window's
// thread without an event loop: every query asks the driver at once.
#pragma once

#include "device_opener.h"

namespace trmcom {

OpenResult openQtSerialDevice(const std::string& name, const LineSettings& settings);

}  // namespace trmcom
