// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_device.h"

namespace trmcom {

// A queue stands in for the wire: the write calls append at its back and readByte takes from its
// front, so bytes return in the order sent. setOutput and setBreak record flags that modemLine and
// the write calls consult later.
Waiting LoopbackDevice::waiting()
{
    return {static_cast<int>(looped_.size()), false, {}};
}

int LoopbackDevice::readByte()
{
    // -1 lies outside 0 to 255, so an empty queue cannot be taken for a received zero byte.
    if (looped_.empty())
        return -1;
    const int byte = looped_.front();
    looped_.pop_front();
    return byte;
}

bool LoopbackDevice::writeByte(std::uint8_t byte, int)
{
    if (!breaking_)
        looped_.push_back(byte);
    return true;
}

Written LoopbackDevice::writeBytes(std::span<const std::uint8_t> bytes, int)
{
    if (!breaking_)
        looped_.insert(looped_.end(), bytes.begin(), bytes.end());
    return {static_cast<int>(bytes.size()), false, {}};
}

bool LoopbackDevice::setOutput(OutputLine line, bool active)
{
    (line == OutputLine::Dtr ? dtr_ : rts_) = active;
    return true;
}

bool LoopbackDevice::setBreak(bool on)
{
    breaking_ = on;
    return true;
}

int LoopbackDevice::modemLine(ModemLine line)
{
    switch (line) {
    case ModemLine::Cts: return rts_ ? 1 : 0;
    case ModemLine::Dsr:
    case ModemLine::Dcd: return dtr_ ? 1 : 0;
    case ModemLine::Ri: return 0;
    }
    return 0;
}

}  // namespace trmcom
