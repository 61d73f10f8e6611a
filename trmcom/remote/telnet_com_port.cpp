// SPDX-License-Identifier: GPL-3.0-or-later
#include "telnet_com_port.h"

namespace trmcom {
namespace {

using namespace telnet;

// Client-to-server subnegotiation codes; a server answers with 100 added.
enum ComPortCode : std::uint8_t {
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    SetLineStateMask = 10,
    SetModemStateMask = 11,
    PurgeData = 12
};
// A request for the parity, 3, is answered as 103; subCommand() matches on such sums.
constexpr std::uint8_t serverCode = 100;
// No request has this code: the server sends it by itself, as 107.
constexpr std::uint8_t notifyModemState = 7;
constexpr std::uint8_t purgeBoth = 3;

// A server that floods requests gets its first answers, not unbounded ones.
constexpr std::size_t replyLimit = 4096;

// Options agreed to when the server asks with DO; command() answers WONT to the rest.
bool weMayPerform(std::uint8_t option)
{
    return option == Binary || option == SuppressGoAhead || option == ComPort;
}

// ComPort is left out because this side performs it as the client, so a server's WILL for it is
// answered DONT.
bool serverMayPerform(std::uint8_t option) { return option == Binary || option == SuppressGoAhead; }

// Must stay the inverse of the parities table in answeredSettings(). 'N' and unknown letters both
// become 1, none.
std::uint8_t parityCode(char parity)
{
    switch (parity) {
    case 'O': return 2;
    case 'E': return 3;
    case 'M': return 4;
    case 'S': return 5;
    default: return 1;
    }
}

// The codes do not follow size: one and a half is 3, after two.
std::uint8_t stopSizeCode(StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::Two: return 2;
    case StopBits::OneAndHalf: return 3;
    case StopBits::One: break;
    }
    return 1;
}

}  // namespace

TelnetComPort::TelnetComPort()
{
    queue({Iac, Will, Binary, Iac, Do, Binary, Iac, Will, ComPort});
    // WantYes marks an offer as already sent, so command() takes the server's agreement as the
    // answer and does not reply to it.
    us_[Binary] = us_[ComPort] = him_[Binary] = WantYes;
}

void TelnetComPort::queue(std::initializer_list<std::uint8_t> bytes) { toSend_.insert(toSend_.end(), bytes); }

void TelnetComPort::reply(std::uint8_t verb, std::uint8_t option)
{
    // The length is tested before adding, so a queue of 4095 bytes can still grow to 4098. Data
    // and settings requests do not pass through here and are not limited.
    if (toSend_.size() < replyLimit)
        queue({Iac, verb, option});
}

// The position in the stream is kept in reading_ and the sub fields, so a command may be split
// between calls at any byte. For example, 65 255 251 0 66 gives the data 65 and 66, and hands WILL
// Binary to command().
void TelnetComPort::receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data)
{
    for (const std::uint8_t byte : bytes) {
        switch (reading_) {
        case Reading::Data:
            // While a purge is pending only data is dropped; commands are still read, since the
            // answer that ends the purge is one of them.
            if (byte == Iac)
                reading_ = Reading::Command;
            else if (!purging_)
                data.push_back(byte);
            break;
        case Reading::Command:
            reading_ = Reading::Data;
            // A doubled 255 is one data byte and not a command, so it does not count as having
            // heard Telnet.
            if (byte == Iac) {
                if (!purging_)
                    data.push_back(Iac);
                break;
            }
            heardTelnet_ = true;
            // The four verbs are consecutive, 251 to 254, and each is followed by an option byte.
            if (byte >= Will && byte <= Dont) {
                verb_ = byte;
                reading_ = Reading::Option;
            } else if (byte == Sb) {
                reading_ = Reading::SubOption;
            }
            // Every other command (NOP, GA, a stray SE, ...) asks nothing of a client.
            break;
        case Reading::Option:
            command(verb_, byte);
            reading_ = Reading::Data;
            break;
        case Reading::SubOption:
            subOption_ = byte;
            subLength_ = 0;
            subTooLong_ = false;
            reading_ = Reading::SubData;
            break;
        case Reading::SubData:
            if (byte == Iac) {
                reading_ = Reading::SubCommand;
                break;
            }
            // Eight bytes are enough for the longest answer used, a code and four bytes of baud
            // rate. One byte more marks the whole subnegotiation as too long, so that a cut-off
            // value is never used.
            if (subLength_ < sub_.size())
                sub_[subLength_++] = byte;
            else
                subTooLong_ = true;
            break;
        case Reading::SubCommand:
            if (byte == Iac) {
                reading_ = Reading::SubData;
                if (subLength_ < sub_.size())
                    sub_[subLength_++] = Iac;
                else
                    subTooLong_ = true;
            } else {
                // IAC SE ends it; any other command ends a broken one too,
                // so that a server cannot hold the stream in a subnegotiation
                // by leaving out its end.
                if (byte == Se) {
                    subnegotiation();
                    reading_ = Reading::Data;
                } else {
                    // The IAC before this byte has been read already, so the byte is read again as
                    // its command. The nested call goes one level deep, because the Command state
                    // never calls receive(). What the broken subnegotiation had collected is not
                    // used.
                    reading_ = Reading::Command;
                    receive(std::span(&byte, 1), data);
                }
            }
            break;
        }
    }
}

// The option negotiation of RFC 1143, without its queue: a request for the
// state an option is in already gets no answer, so two sides never loop.
void TelnetComPort::command(std::uint8_t verb, std::uint8_t option)
{
    // Only DO and DONT answer this side's WILL ComPort; comPortRefused() relies on that.
    if (option == ComPort && (verb == Do || verb == Dont))
        comPortAnswered_ = true;
    const bool isWill = verb == Will || verb == Wont;
    // WILL and WONT are about the server's own options, DO and DONT about this side's. The
    // reference lets the steps below serve both directions.
    OptionState& state = isWill ? him_[option] : us_[option];
    const bool on = verb == Will || verb == Do;
    if (on) {
        if (state == Yes)
            return;
        if (state == WantYes) {
            state = Yes;
            return;
        }
        // This is a new request by the server. DO SuppressGoAhead turns the option on and is
        // answered WILL; DO for an option not listed leaves it off and is answered WONT.
        const bool agree = isWill ? serverMayPerform(option) : weMayPerform(option);
        state = agree ? Yes : No;
        reply(isWill ? (agree ? Do : Dont) : (agree ? Will : Wont), option);
        return;
    }
    // Read before the state is overwritten. Turning off an option that was on is acknowledged; a
    // refusal of an offer still in WantYes needs no reply.
    const bool wasOn = state == Yes;
    state = No;
    if (wasOn)
        reply(isWill ? Dont : Wont, option);
}

void TelnetComPort::subnegotiation()
{
    // The length test also protects the subtraction below, which would wrap around at zero.
    if (subOption_ != ComPort || subTooLong_ || subLength_ == 0)
        return;
    subCommand(sub_[0], std::span(sub_).subspan(1, subLength_ - 1));
}

void TelnetComPort::subCommand(std::uint8_t code, std::span<const std::uint8_t> value)
{
    const bool one = value.size() == 1;
    switch (code) {
    // The rate comes high byte first: 0 1 194 0 is 115200. A value of any other length leaves the
    // earlier answer as it was.
    case serverCode + SetBaudRate:
        if (value.size() == 4)
            answers_.baud = std::uint32_t(value[0]) << 24 | std::uint32_t(value[1]) << 16
                            | std::uint32_t(value[2]) << 8 | value[3];
        break;
    case serverCode + SetDataSize:
        if (one)
            answers_.dataSize = value[0];
        break;
    case serverCode + SetParity:
        if (one)
            answers_.parity = value[0];
        break;
    case serverCode + SetStopSize:
        if (one)
            answers_.stopSize = value[0];
        break;
    case serverCode + notifyModemState:
        if (one)
            modemState_ = value[0];
        break;
    // The value is not looked at. Data that follows this answer, even in the same chunk, is kept
    // again.
    case serverCode + PurgeData: purging_ = false; break;
    default: break;  // line states, flow control and the rest change nothing here
    }
}

void TelnetComPort::sendData(std::uint8_t byte)
{
    if (byte == Iac)
        queue({Iac, Iac});
    else
        toSend_.push_back(byte);
}

namespace {

// Builds IAC SB ComPort code value IAC SE. Only the value needs its 255s doubled, so that none is
// taken for the end: 0 0 255 0 goes out as 0 0 255 255 0.
void appendSub(std::vector<std::uint8_t>& out, std::uint8_t code, std::span<const std::uint8_t> value)
{
    out.insert(out.end(), {Iac, Sb, ComPort, code});
    for (const std::uint8_t byte : value) {
        out.push_back(byte);
        if (byte == Iac)
            out.push_back(Iac);
    }
    out.insert(out.end(), {Iac, Se});
}

}  // namespace

void TelnetComPort::requestSettings(const LineSettings& s)
{
    // High byte first, as subCommand() reads it back: 9600 becomes 0 0 37 128.
    const std::uint8_t baud[4] = {std::uint8_t(s.baud >> 24), std::uint8_t(s.baud >> 16),
                                  std::uint8_t(s.baud >> 8), std::uint8_t(s.baud)};
    appendSub(toSend_, SetBaudRate, baud);
    const std::uint8_t dataSize = static_cast<std::uint8_t>(s.dataBits);
    appendSub(toSend_, SetDataSize, std::span(&dataSize, 1));
    const std::uint8_t parity = parityCode(s.parity);
    appendSub(toSend_, SetParity, std::span(&parity, 1));
    const std::uint8_t stopSize = stopSizeCode(s.stopBits);
    appendSub(toSend_, SetStopSize, std::span(&stopSize, 1));
}

void TelnetComPort::setControl(Control control)
{
    const std::uint8_t value = control;
    appendSub(toSend_, SetControl, std::span(&value, 1));
}

void TelnetComPort::setModemStateMask(std::uint8_t mask)
{
    appendSub(toSend_, SetModemStateMask, std::span(&mask, 1));
}

void TelnetComPort::setLineStateMask(std::uint8_t mask)
{
    appendSub(toSend_, SetLineStateMask, std::span(&mask, 1));
}

// From here receive() drops data until the server answers or the caller uses
// stopWaitingForPurge(); a caller must do that if no answer comes.
void TelnetComPort::purgeData()
{
    const std::uint8_t both = purgeBoth;
    appendSub(toSend_, PurgeData, std::span(&both, 1));
    purging_ = true;
}

std::optional<LineSettings> TelnetComPort::answeredSettings(const ComPortAnswers& a,
                                                            const LineSettings& asked)
{
    // An answer that is missing or means nothing (0 asks for the current
    // value, codes out of range) confirms nothing.
    if (!a.baud || !a.dataSize || !a.parity || !a.stopSize || *a.baud == 0 || *a.dataSize < 5
        || *a.dataSize > 8 || *a.parity < 1 || *a.parity > 5 || *a.stopSize < 1 || *a.stopSize > 3)
        return std::nullopt;
    // The codes start at 1, so the first entry in both tables only fills index 0, which the check
    // above keeps out. Parity 3 gives 'E'.
    constexpr char parities[] = "?NOEMS";
    constexpr StopBits stopSizes[] = {StopBits::One, StopBits::One, StopBits::Two, StopBits::OneAndHalf};
    // Starting from what was asked keeps any field the server does not report equal, so a
    // comparison with the request turns on these four alone.
    LineSettings s = asked;
    s.baud = *a.baud;
    s.dataBits = *a.dataSize;
    s.parity = parities[*a.parity];
    s.stopBits = stopSizes[*a.stopSize];
    return s;
}

}  // namespace trmcom
