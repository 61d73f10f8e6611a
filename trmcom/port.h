// SPDX-License-Identifier: GPL-3.0-or-later
// The library's one port: what is open, with which settings, and what the
// user is told about it. A device that goes away is closed at once and
// reopened with the same settings once it is back; a device its COM number
// was given to is found again by its identity, in whichever socket.
#pragma once

#include "com_meaning.h"
#include "device.h"
#include "line_settings.h"
#include "outcome.h"
#include "pending_open.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trmcom {

// When a byte handed out was read from the line, and which chunk it came
// in: chunks are numbered in order, one number per read from the device (or
// per poll, for a device read only when the poll asks).
struct ReadAt {
    std::int64_t msSinceEpoch = 0;
    std::uint64_t chunk = 0;
};

class Port {
public:
    enum class State { Closed, Open, Failed, Lost };

    Port();  // opens with openDevice
    explicit Port(DeviceOpener opener);

    int open(const char* mode);
    void close();
    void setSendTimeout(int seconds);
    int waiting();
    int readByte();
    bool sendByte(std::uint8_t byte);
    // How many of bytes were handed to the device, -1 when none could be.
    int sendBytes(std::span<const std::uint8_t> bytes);
    int outQueue();
    bool setOutput(OutputLine line, bool active);
    bool setBreak(bool on);
    int modemLine(ModemLine line);
    // For the byte readByte() gave last since open(); none before the first.
    std::optional<ReadAt> lastReadAt();

    State state() const { return state_; }
    // What happened last, as data, and in the library's English.
    const Outcome& outcome() const { return outcome_; }
    // While Lost: why the latest try to reopen failed; COM_NOTHING before one.
    const Outcome& reopening() const { return latestTry_; }
    const std::string& message() const { return message_; }

private:
    void fail(Outcome why);
    void lose(const Outcome& why);
    // The port's COM number, device and its description, and where its
    // meaning comes from, on what the device said.
    Outcome aboutThisPort(Outcome outcome) const;
    void opened(Outcome outcome, bool justGiven);
    std::string lostText() const;
    std::string wording() const;
    void tryReopen();
    std::string name() const;

    void dropDevice();
    int pollOnce();
    void noteHanded(std::size_t bytes);
    void settleLastRead();

    DeviceOpener opener_;
    std::unique_ptr<Device> device_;
    std::span<const std::uint8_t> held_;  // taken from device_, not yet read
    // When what device_ handed last was read: held_ is its tail.
    std::size_t handedSize_ = 0;
    std::vector<Arrival> arrivals_;
    std::uint64_t firstChunk_ = 0;    // the number of arrivals_'s first chunk
    std::uint64_t chunks_ = 0;        // numbers given so far
    std::size_t arrivalSeen_ = 0;     // where lastReadAt() found the last
    std::optional<ReadAt> lastRead_;  // once handed bytes are replaced
    State state_ = State::Closed;
    LineSettings settings_;
    std::string path_;
    Meaning meaning_;
    Outcome outcome_;
    Outcome latestTry_;
    std::string message_ = "no port opened yet";
    int sendTimeoutMs_ = 0;
    bool dtr_ = false;
    bool rts_ = false;
    bool breaking_ = false;
    std::chrono::steady_clock::time_point nextReopen_;
    std::unique_ptr<PendingOpen> reopening_;
    bool polling_ = false;  // a poll is under way: the last call found bytes
    std::chrono::steady_clock::time_point pollStart_;
};

}  // namespace trmcom
