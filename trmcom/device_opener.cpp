#include "device_opener.h"

#include "loopback_device.h"
#include "posix_device.h"

namespace trmcom {

OpenResult openDevice(const std::string& path, const LineSettings& settings)
{
    if (path == "loop://")
        return {std::make_unique<LoopbackDevice>(), describe(settings), {}};
    return openPosixDevice(path, settings);
}

}  // namespace trmcom
