// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_device.h"

namespace trmcom {

// Keeps sent bytes in looped_ and, in step with it, chunks in sends_ whose byte counts add up to
// the size of looped_. loop adds to both; readByte and takeHeld take from both and leave the
// arrival times of what they handed out in handedArrivals_, so arrivalsOfHanded has to be called
// before the next read.
Waiting LoopbackDevice::waiting() { return {static_cast<int>(looped_.size()), false, {}}; }

int LoopbackDevice::readByte()
{
    if (looped_.empty())
        return -1;
    const int byte = looped_.front();
    looped_.pop_front();
    Sent& first = sends_.front();
    handedArrivals_.assign({{0, first.msSinceEpoch, first.partlyHanded}});
    // Set only after the arrival is noted: of a chunk of 3 read singly, the first byte reports
    // false and the other two true.
    first.partlyHanded = true;
    if (--first.bytes == 0)
        sends_.pop_front();
    return byte;
}

std::span<const std::uint8_t> LoopbackDevice::takeHeld()
{
    handed_.assign(looped_.begin(), looped_.end());
    looped_.clear();
    handedArrivals_.clear();
    std::size_t offset = 0;
    for (const Sent& sent : sends_) {
        // The offset is where the chunk starts in handed_: chunks with 3 and 2 bytes left start at
        // 0 and 3.
        handedArrivals_.push_back({offset, sent.msSinceEpoch, sent.partlyHanded});
        offset += sent.bytes;
    }
    sends_.clear();
    return handed_;
}

void LoopbackDevice::arrivalsOfHanded(std::vector<Arrival>& into) { into = handedArrivals_; }

void LoopbackDevice::loop(std::span<const std::uint8_t> bytes)
{
    // An empty send must not leave a chunk of 0 bytes, which readByte would count down past zero.
    if (breaking_ || bytes.empty())
        return;
    looped_.insert(looped_.end(), bytes.begin(), bytes.end());
    // Bytes sent one by one within a millisecond are one chunk, not one each.
    const std::int64_t now = msSinceEpochNow();
    if (!sends_.empty() && sends_.back().msSinceEpoch == now && !sends_.back().partlyHanded)
        sends_.back().bytes += bytes.size();
    else
        sends_.push_back({bytes.size(), now, false});
}

bool LoopbackDevice::writeByte(std::uint8_t byte, int)
{
    loop(std::span(&byte, 1));
    return true;
}

Written LoopbackDevice::writeBytes(std::span<const std::uint8_t> bytes, int)
{
    loop(bytes);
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
