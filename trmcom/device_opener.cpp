#include "device_opener.h"

#include "loopback_device.h"
#ifdef _WIN32
#include "win32_device.h"
#else
#include "posix_device.h"
#endif

namespace trmcom {

OpenResult openDevice(const std::string& path, const LineSettings& settings)
{
    if (path == "loop://")
        return {std::make_unique<LoopbackDevice>(), describe(settings), {}};
#ifdef _WIN32
    return openWin32Device(path, settings);
#else
    return openPosixDevice(path, settings);
#endif
}

}  // namespace trmcom
