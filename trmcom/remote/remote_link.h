// SPDX-License-Identifier: GPL-3.0-or-later
// The open connection to a serial server as the port's device: what the
// server sends, and what goes to it, with RFC 2217's Telnet commands taken
// out and put in where the server speaks it.
#pragma once

#include "device.h"
#include "remote_connection.h"
#include "telnet_com_port.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace trmcom {

// Received data waits here in the order it came; the socket is read again
// once it is used, without waiting, so a flood costs one call per chunk.
class RemoteLink final : public Device {
public:
    RemoteLink(int fd, std::unique_ptr<TelnetComPort> telnet) : fd_(fd), telnet_(std::move(telnet)) {}
    ~RemoteLink() override { ::close(fd_); }

    Waiting waiting() override;
    int readByte() override;
    std::span<const std::uint8_t> takeHeld() override;
    bool writeByte(std::uint8_t byte, int timeoutMs) override;
    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override;
    int queuedOut() override;
    bool setOutput(OutputLine line, bool active) override;
    bool setBreak(bool on) override;
    int modemLine(ModemLine line) override;

    // Open negotiation: waits for the server's word until the deadline.
    bool awaitServer(RemoteClock::time_point deadline, const std::stop_token& stop,
                     const std::function<bool()>& satisfied);
    TelnetComPort* telnet() { return telnet_.get(); }
    void speakNoTelnet() { telnet_.reset(); }
    // Moves what the Telnet side has queued behind what waits to be written.
    void takeQueued();
    bool flush(int timeoutMs);

private:
    bool fetch();
    Waiting gone() const { return {0, true, why_}; }
    bool control(TelnetComPort::Control control);

    static constexpr std::size_t outgoingLimit = 1 << 16;

    int fd_;
    std::unique_ptr<TelnetComPort> telnet_;  // null: bytes only
    std::vector<std::uint8_t> received_;
    std::size_t next_ = 0;
    std::vector<std::uint8_t> outgoing_;
    std::uint8_t chunk_[65536];
    bool broken_ = false;
    Outcome why_;
};

}  // namespace trmcom
