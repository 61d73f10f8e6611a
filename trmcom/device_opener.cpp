// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_opener.h"

#include "loopback_device.h"
#ifdef TRMCOM_REMOTE_PORTS
#include "remote_address.h"
#include "remote_device.h"
#endif
#ifdef _WIN32
#include "win32_device.h"
#else
#include "posix_device.h"
#endif

namespace trmcom {

OpenResult openDevice(const std::string& path, const LineSettings& settings, std::stop_token stop)
{
    if (path == "loop://")
        return {std::make_unique<LoopbackDevice>(), describe(settings), {}};
#ifdef TRMCOM_REMOTE_PORTS
    if (isRemoteDeviceName(path))
        return openRemoteDevice(path, settings, stop);
#else
    (void)stop;
#endif
#ifdef _WIN32
    return openWin32Device(path, settings);
#else
    return openPosixDevice(path, settings);
#endif
}

bool opensSlowly(const std::string& path)
{
#ifdef TRMCOM_REMOTE_PORTS
    return isRemoteDeviceName(path);
#else
    (void)path;
    return false;
#endif
}

}  // namespace trmcom
