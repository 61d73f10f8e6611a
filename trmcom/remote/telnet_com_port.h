// SPDX-License-Identifier: GPL-3.0-or-later
// The client's side of Telnet with the serial-port option (COM-PORT-OPTION,
// RFC 2217): bytes from the server go in, data bytes and what the server
// said come out, and the answers owed to the server collect in a queue for
// the caller to write. No sockets here. Whatever a server sends, memory
// stays bounded: a subnegotiation keeps at most a few bytes, and replies
// stop queueing once the queue is long.
#pragma once

#include "line_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trmcom {

namespace telnet {
constexpr std::uint8_t Se = 240, Sb = 250, Will = 251, Wont = 252, Do = 253, Dont = 254, Iac = 255;
constexpr std::uint8_t Binary = 0, SuppressGoAhead = 3, ComPort = 44;
}  // namespace telnet

// What the server has answered to the settings asked of it.
struct ComPortAnswers {
    std::optional<std::uint32_t> baud;
    std::optional<std::uint8_t> dataSize;
    std::optional<std::uint8_t> parity;    // 1 none, 2 odd, 3 even, 4 mark, 5 space
    std::optional<std::uint8_t> stopSize;  // 1 one, 2 two, 3 one and a half
};

class TelnetComPort {
public:
    // Control codes of SET-CONTROL that the terminal uses.
    enum Control : std::uint8_t {
        NoFlowControl = 1,
        BreakOn = 5,
        BreakOff = 6,
        DtrOn = 8,
        DtrOff = 9,
        RtsOn = 11,
        RtsOff = 12
    };
    // Modem state bits of NOTIFY-MODEMSTATE.
    enum ModemBit : std::uint8_t { Cts = 0x10, Dsr = 0x20, Ri = 0x40, Dcd = 0x80 };

    // Queues the opening offers: binary both ways and the serial-port option.
    TelnetComPort();

    // Reads bytes from the server; the data bytes among them are appended to data.
    void receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data);

    // What to send the server, in order; the caller empties it once written.
    std::vector<std::uint8_t>& toSend() { return toSend_; }

    // A data byte as it goes on the wire: 255 doubled.
    void sendData(std::uint8_t byte);
    void requestSettings(const LineSettings& settings);
    void setControl(Control control);
    void setModemStateMask(std::uint8_t mask);
    void setLineStateMask(std::uint8_t mask);
    // Asks the server to drop both its buffers; data that arrives before it
    // confirms is stale and is dropped here too.
    void purgeData();
    void stopWaitingForPurge() { purging_ = false; }
    bool purging() const { return purging_; }

    bool heardTelnet() const { return heardTelnet_; }
    bool comPortAgreed() const { return us_[telnet::ComPort] == Yes; }
    bool comPortRefused() const { return us_[telnet::ComPort] == No && comPortAnswered_; }
    const ComPortAnswers& answers() const { return answers_; }
    // The last NOTIFY-MODEMSTATE, or -1 before the first.
    int modemState() const { return modemState_; }

    // The settings in a server's answer, where it gave them all.
    static std::optional<LineSettings> answeredSettings(const ComPortAnswers& answers,
                                                        const LineSettings& asked);

private:
    enum OptionState : std::uint8_t { No, Yes, WantYes };
    enum class Reading : std::uint8_t { Data, Command, Option, SubOption, SubData, SubCommand };

    void command(std::uint8_t verb, std::uint8_t option);
    void subnegotiation();
    void queue(std::initializer_list<std::uint8_t> bytes);
    void reply(std::uint8_t verb, std::uint8_t option);
    void subCommand(std::uint8_t code, std::span<const std::uint8_t> value);

    std::vector<std::uint8_t> toSend_;
    std::array<OptionState, 256> us_{};   // options this side performs
    std::array<OptionState, 256> him_{};  // options the server performs
    Reading reading_ = Reading::Data;
    std::uint8_t verb_ = 0;
    std::uint8_t subOption_ = 0;
    std::array<std::uint8_t, 8> sub_{};  // longer subnegotiations mean nothing here
    std::size_t subLength_ = 0;
    bool subTooLong_ = false;
    bool heardTelnet_ = false;
    bool comPortAnswered_ = false;
    bool purging_ = false;
    ComPortAnswers answers_;
    int modemState_ = -1;
};

}  // namespace trmcom
