// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_device.h"

#include "remote_connection.h"
#include "remote_link.h"

namespace trmcom {
namespace {

using Clock = RemoteClock;

// Limits each of the two waits in negotiate() separately, on top of the time spent connecting.
constexpr auto negotiateTime = std::chrono::seconds(1);

// The server carries bytes only: what was asked does not apply.
OpenResult bytesOnly(std::unique_ptr<RemoteLink> device, const LineSettings& asked, int note, int flags = 0)
{
    // The settings are passed only to build the result and then removed from its outcome, so that
    // it does not claim a baud rate nobody applied.
    OpenResult result = opened(std::move(device), asked, asked, note);
    result.outcome.settings.reset();
    result.outcome.flags |= flags;
    return result;
}

// The settings asked of the server and its answers compared, as a local
// driver's read-back is.
OpenResult negotiate(std::unique_ptr<RemoteLink> device, const LineSettings& s, const std::stop_token& stop)
{
    const auto optionDeadline = Clock::now() + negotiateTime;
    // Belongs to the link, so it must not be used once device has been moved away. It is never
    // null here, because openRemoteDevice() gives the link a TelnetComPort on this path.
    TelnetComPort& telnet = *device->telnet();
    auto broken = [] {
        Outcome why = outcomeOf(COM_DROPPED);
        why.flags = COM_WHILE_SETTING_UP;
        return openFailed(std::move(why));
    };
    device->takeQueued();
    if (!device->flush(millisecondsUntil(optionDeadline)) || !device->awaitServer(optionDeadline, stop, [&] {
            return telnet.comPortAgreed() || telnet.comPortRefused();
        }))
        return broken();

    // Without an agreement the connection is kept for bytes only, not closed. The flag tells a
    // server that spoke Telnet from one that did not, and for the latter the link is switched off
    // Telnet before it is handed on.
    if (!telnet.comPortAgreed()) {
        const bool speaksTelnet = telnet.heardTelnet();
        if (!speaksTelnet)
            device->speakNoTelnet();
        return bytesOnly(std::move(device), s, COM_NOT_RFC2217, speaksTelnet ? COM_SPEAKS_TELNET : 0);
    }

    telnet.requestSettings(s);
    telnet.setControl(TelnetComPort::NoFlowControl);
    telnet.setControl(TelnetComPort::DtrOff);
    telnet.setControl(TelnetComPort::RtsOff);
    telnet.setControl(TelnetComPort::BreakOff);
    telnet.setLineStateMask(0);
    telnet.setModemStateMask(TelnetComPort::Cts | TelnetComPort::Dsr | TelnetComPort::Ri
                             | TelnetComPort::Dcd);
    telnet.purgeData();
    device->takeQueued();
    // A fresh deadline, so a slow agreement does not shorten the time for the answers. The wait
    // ends early only when the purge is over and the settings have been answered.
    const auto answerDeadline = Clock::now() + negotiateTime;
    if (!device->flush(millisecondsUntil(answerDeadline)) || !device->awaitServer(answerDeadline, stop, [&] {
            return !telnet.purging() && TelnetComPort::answeredSettings(telnet.answers(), s);
        }))
        return broken();
    telnet.stopWaitingForPurge();

    // Three results: no complete answer opens the port as unconfirmed, a different answer fails
    // the open, and an equal one opens it normally. Asked for 9600 baud and answered 19200, the
    // open fails with both settings in the reason.
    const auto answered = TelnetComPort::answeredSettings(telnet.answers(), s);
    if (!answered)
        return opened(std::move(device), s, s, COM_UNCONFIRMED);
    if (!(*answered == s))
        return openFailed(notApplied(s, *answered));
    return opened(std::move(device), s, s);
}

}  // namespace

// Parses the name, connects, then either wraps the socket as it is or negotiates over Telnet. A
// failure at any step returns that step's own Outcome.
OpenResult openRemoteDevice(const std::string& name, const LineSettings& s, const std::stop_token& stop)
{
    const auto parsed = parseRemoteAddress(name);
    if (const auto* why = std::get_if<Outcome>(&parsed))
        return openFailed(*why);
    const auto& address = std::get<RemoteAddress>(parsed);
    Outcome why;
    const int fd = connectTo(address, why, stop);
    if (fd < 0)
        return openFailed(std::move(why));
    // A null TelnetComPort marks a link without Telnet; nothing is negotiated, so the settings in
    // s are not sent.
    if (address.kind == RemoteAddress::Kind::RawTcp)
        return bytesOnly(std::make_unique<RemoteLink>(fd, nullptr), s, COM_RAW_TCP);
    return negotiate(std::make_unique<RemoteLink>(fd, std::make_unique<TelnetComPort>()), s, stop);
}

}  // namespace trmcom
