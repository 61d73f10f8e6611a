// SPDX-License-Identifier: GPL-3.0-or-later
// loop://, a loopback plug in software: every byte sent comes back, RTS
// drives CTS, DTR drives DSR and DCD, RI stays inactive. While the data
// line is held in break, what is sent is lost, as on a real line.
#pragma once

#include "device.h"

#include <deque>

namespace trmcom {

class LoopbackDevice final : public Device {
public:
    Waiting waiting() override;
    int readByte() override;
    bool writeByte(std::uint8_t byte, int timeoutMs) override;
    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override;
    bool setOutput(OutputLine line, bool active) override;
    bool setBreak(bool on) override;
    int modemLine(ModemLine line) override;

private:
    std::deque<std::uint8_t> looped_;
    bool dtr_ = false;
    bool rts_ = false;
    bool breaking_ = false;
};

}  // namespace trmcom
