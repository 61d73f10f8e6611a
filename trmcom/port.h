// SPDX-License-Identifier: GPL-3.0-or-later
// The library's one port: what is open, with which settings, and what the
// user is told about it. A device that goes away is closed at once and
// reopened with the same settings once it is back; a device its COM number
// was given to is found again by its identity, in whichever socket.
#pragma once

#include "com_meaning.h"
#include "device.h"
#include "line_settings.h"
#include "pending_open.h"

#include <chrono>
#include <memory>
#include <string>

namespace trmcom {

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

    State state() const { return state_; }
    const std::string& message() const { return message_; }

private:
    void fail(std::string why);
    void lose(const std::string& why);
    std::string lostText(std::string lastTry) const;
    void tryReopen();
    std::string name() const;

    void dropDevice();
    int pollOnce();

    DeviceOpener opener_;
    std::unique_ptr<Device> device_;
    std::span<const std::uint8_t> held_;  // taken from device_, not yet read
    State state_ = State::Closed;
    LineSettings settings_;
    std::string path_;
    Meaning meaning_;
    std::string message_ = "no port opened yet";
    std::string lostWhy_;
    std::string lostRemedy_;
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
