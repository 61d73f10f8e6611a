#include "device_opener.h"

#include "loopback_device.h"
#include "qt_serial_device.h"
#ifndef TRMCOM_QT_SERIAL_PORTS
#include "posix_device.h"
#endif

namespace trmcom {

OpenResult openDevice(const std::string& path, const LineSettings& settings)
{
    if (path == "loop://")
        return {std::make_unique<LoopbackDevice>(), describe(settings), {}};
#ifdef TRMCOM_QT_SERIAL_PORTS
    return openQtSerialDevice(path, settings);
#else
    return openPosixDevice(path, settings);
#endif
}

}  // namespace trmcom
