// SPDX-License-Identifier: GPL-3.0-or-later
// One open serial device, whatever stands behind it.
#pragma once

#include "outcome.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trmcom {

enum class ModemLine { Cts, Dsr, Ri, Dcd };
enum class OutputLine { Dtr, Rts };

// What a device says about bytes waiting: how many, or that it is gone.
struct Waiting {
    int bytes = 0;
    bool gone = false;
    Outcome why;  // when gone: COM_HUNG_UP, COM_DROPPED, COM_UNPLUGGED or COM_SYSTEM_ERROR
};

// Where a chunk the device read from the line begins among the bytes it
// handed over, and when it was read (milliseconds since 1970 UTC).
struct Arrival {
    std::size_t offset = 0;
    std::int64_t msSinceEpoch = 0;
    bool begunBefore = false;  // the chunk began in bytes handed over earlier
};

// The wall clock as a chunk's time is taken.
inline std::int64_t msSinceEpochNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// What a device says about a block handed to it: how many of its bytes, from
// the first, it took, and whether it failed on the way.
struct Written {
    int bytes = 0;
    bool gone = false;
    Outcome why;  // when gone, as for Waiting
};

class Device {
public:
    virtual ~Device() = default;
    virtual Waiting waiting() = 0;
    // Called only after waiting() reported a byte; -1 if it vanished meanwhile.
    virtual int readByte() = 0;
    // Right after waiting() reported bytes: hands over the bytes readByte
    // would give next that the device already holds, as if read; they stay
    // valid until the device is next called. A flood then costs no call into
    // the device per byte. Empty when the device gives none.
    virtual std::span<const std::uint8_t> takeHeld() { return {}; }
    // Whether the bytes takeHeld() handed over were all the system held at
    // that moment, so that asking again at once would find nothing.
    virtual bool handedAllItHeld() const { return false; }
    // When the bytes last handed over (by takeHeld(), or the one byte
    // readByte() gave) were read from the line: the chunks they came in, in
    // order, the first at offset 0. Left empty by a device that is read only
    // when the poll asks: the poll's own time is theirs then.
    virtual void arrivalsOfHanded(std::vector<Arrival>& into) { into.clear(); }
    // Hands one byte to the device, waiting at most timeoutMs for room.
    virtual bool writeByte(std::uint8_t byte, int timeoutMs) = 0;
    // Hands as many of the bytes, in order, as there is room for within
    // timeoutMs (0: what fits now). A device of its own calls it once per
    // block, so a file costs a system call per block, not per byte.
    virtual Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs);
    // How many bytes handed over have not yet left for the line; 0 when the
    // device cannot tell.
    virtual int queuedOut() { return 0; }
    virtual bool setOutput(OutputLine line, bool active) = 0;
    virtual bool setBreak(bool on) = 0;
    // 1 active, 0 inactive, -1 cannot tell.
    virtual int modemLine(ModemLine line) = 0;

    // Whether a reader of the port's own may drain this device beside the
    // window's thread: that reader then calls waiting(), takeHeld() and
    // awaitInput() (and the window's poll waiting() and takeHeld(), never
    // at the same time), while the window's thread calls the rest. Such a
    // device hands its bytes over through takeHeld().
    virtual bool drainable() const { return false; }
    // Blocks until input may be waiting (forInput) or only until
    // interruptAwait() is called; returns early now and then.
    virtual void awaitInput(bool forInput) { (void)forInput; }
    // From any thread: ends the current or the next awaitInput() at once.
    virtual void interruptAwait() {}
};

}  // namespace trmcom
