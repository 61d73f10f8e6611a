// SPDX-License-Identifier: GPL-3.0-or-later
#include "device.h"

namespace trmcom {

// Stops at the first byte refused, so the count is an unbroken run from the start of the block.
Written Device::writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs)
{
    Written written;
    for (const std::uint8_t byte : bytes) {
        if (!writeByte(byte, timeoutMs))
            break;
        ++written.bytes;
    }
    return written;
}

}  // namespace trmcom
