// SPDX-License-Identifier: GPL-3.0-or-later
// loop://, a loopback plug in software: every byte sent comes back, RTS
// drives CTS, DTR drives DSR and DCD, RI stays inactive. While the data
// line is held in break, what is sent is lost, as on a real line.
#pragma once

#include "device.h"

#include <deque>
#include <vector>

namespace trmcom {

class LoopbackDevice final : public Device {
public:
    Waiting waiting() override;
    int readByte() override;
    std::span<const std::uint8_t> takeHeld() override;
    void arrivalsOfHanded(std::vector<Arrival>& into) override;
    bool writeByte(std::uint8_t byte, int timeoutMs) override;
    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override;
    bool setOutput(OutputLine line, bool active) override;
    bool setBreak(bool on) override;
    int modemLine(ModemLine line) override;

private:
    void loop(std::span<const std::uint8_t> bytes);

    std::deque<std::uint8_t> looped_;
    // A byte is read back the moment it is sent: each send is a chunk.
    struct Sent {
        std::size_t bytes = 0;  // of it still looped
        std::int64_t msSinceEpoch = 0;
        bool partlyHanded = false;
    };
    std::deque<Sent> sends_;
    std::vector<std::uint8_t> handed_;
    std::vector<Arrival> handedArrivals_;
    bool dtr_ = false;
    bool rts_ = false;
    bool breaking_ = false;
};

}  // namespace trmcom
