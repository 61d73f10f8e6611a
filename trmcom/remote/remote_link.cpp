// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_link.h"

#include "system_outcome.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trmcom {
namespace {
using Clock = RemoteClock;
}

// Reads what has arrived, without waiting; false once the connection is gone.
bool RemoteLink::fetch()
{
    // A server that sends only commands is read a bounded amount per call,
    // so it cannot hold the window's thread.
    for (int chunks = 0; chunks < 16 && next_ >= received_.size() && !broken_; ++chunks) {
        const ssize_t got = recv(fd_, chunk_, sizeof chunk_, MSG_DONTWAIT);
        if (got > 0) {
            received_.clear();
            next_ = 0;
            if (telnet_) {
                telnet_->receive(std::span(chunk_, static_cast<std::size_t>(got)), received_);
                // Answers to a server that reads nothing are dropped, not piled up.
                if (outgoing_.size() < outgoingLimit)
                    takeQueued();
                telnet_->toSend().clear();
            } else {
                received_.assign(chunk_, chunk_ + got);
            }
        } else if (got == 0) {
            broken_ = true;
            why_ = outcomeOf(COM_DROPPED);
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else {
            broken_ = true;
            why_ = goneFailure(errno);
        }
    }
    if (!outgoing_.empty())
        flush(0);
    return !broken_;
}

Waiting RemoteLink::waiting()
{
    // What arrived before the connection broke is still shown first.
    const bool alive = next_ < received_.size() || fetch();
    if (next_ < received_.size())
        return {static_cast<int>(received_.size() - next_), false, {}};
    return alive ? Waiting{} : gone();
}

int RemoteLink::readByte()
{
    if (next_ >= received_.size() && waiting().bytes == 0)
        return -1;
    return received_[next_++];
}

// Only fetch() changes what was received, and only waiting() and readByte() fetch.
std::span<const std::uint8_t> RemoteLink::takeHeld()
{
    const std::span<const std::uint8_t> held(received_.data() + next_, received_.size() - next_);
    next_ = received_.size();
    return held;
}

void RemoteLink::takeQueued()
{
    auto& queued = telnet_->toSend();
    outgoing_.insert(outgoing_.end(), queued.begin(), queued.end());
    queued.clear();
}

// Writes what is queued, waiting at most timeoutMs for room.
bool RemoteLink::flush(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < outgoing_.size() && !broken_) {
        const ssize_t n =
            send(fd_, outgoing_.data() + sent, outgoing_.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd room{fd_, POLLOUT, 0};
            if (poll(&room, 1, millisecondsUntil(deadline)) != 1)
                break;
        } else {
            broken_ = true;
            why_ = goneFailure(errno);
        }
    }
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(sent));
    return outgoing_.empty() && !broken_;
}

bool RemoteLink::writeByte(std::uint8_t byte, int timeoutMs)
{
    // What waits goes first, so bytes and commands keep their order.
    if (!flush(timeoutMs))
        return false;
    if (telnet_) {
        telnet_->sendData(byte);
        takeQueued();
    } else {
        outgoing_.push_back(byte);
    }
    // A byte half on its way (255 is two on the wire) finishes on the next call.
    flush(0);
    return !broken_;
}

// A block goes out in as few packets as the socket makes of it; what the
// socket has no room for waits here, up to a bound, so that the count handed
// back is of bytes this side really holds.
Written RemoteLink::writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t handed = 0;
    while (!broken_) {
        const std::size_t room = outgoing_.size() < outgoingLimit ? outgoingLimit - outgoing_.size() : 0;
        const auto portion = bytes.subspan(handed, std::min(room, bytes.size() - handed));
        if (telnet_) {
            for (const std::uint8_t byte : portion)
                telnet_->sendData(byte);
            takeQueued();
        } else {
            outgoing_.insert(outgoing_.end(), portion.begin(), portion.end());
        }
        handed += portion.size();
        flush(0);
        if (handed == bytes.size() || broken_)
            break;
        pollfd ready{fd_, POLLOUT, 0};
        if (poll(&ready, 1, millisecondsUntil(deadline)) != 1)
            break;
    }
    return {static_cast<int>(handed), broken_, broken_ ? why_ : Outcome{}};
}

// On the wire, so a doubled 255 counts twice: never fewer than wait.
int RemoteLink::queuedOut()
{
    if (!outgoing_.empty())
        flush(0);
    int inSocket = 0;
    if (ioctl(fd_, SIOCOUTQ, &inSocket) != 0 || inSocket < 0)
        inSocket = 0;
    return static_cast<int>(
        std::min<std::size_t>(outgoing_.size() + static_cast<std::size_t>(inSocket), INT32_MAX));
}

bool RemoteLink::control(TelnetComPort::Control value)
{
    if (!telnet_ || !telnet_->comPortAgreed() || broken_)
        return false;
    telnet_->setControl(value);
    takeQueued();
    // Some servers never acknowledge SET-CONTROL; nothing waits for it.
    flush(0);
    return !broken_;
}

bool RemoteLink::setOutput(OutputLine line, bool active)
{
    using C = TelnetComPort::Control;
    if (line == OutputLine::Dtr)
        return control(active ? C::DtrOn : C::DtrOff);
    return control(active ? C::RtsOn : C::RtsOff);
}

bool RemoteLink::setBreak(bool on) { return control(on ? TelnetComPort::BreakOn : TelnetComPort::BreakOff); }

int RemoteLink::modemLine(ModemLine line)
{
    if (!telnet_ || !telnet_->comPortAgreed())
        return -1;
    const int state = telnet_->modemState();
    if (state < 0)
        return 0;
    switch (line) {
    case ModemLine::Cts: return (state & TelnetComPort::Cts) ? 1 : 0;
    case ModemLine::Dsr: return (state & TelnetComPort::Dsr) ? 1 : 0;
    case ModemLine::Ri: return (state & TelnetComPort::Ri) ? 1 : 0;
    case ModemLine::Dcd: return (state & TelnetComPort::Dcd) ? 1 : 0;
    }
    return 0;
}

bool RemoteLink::awaitServer(Clock::time_point deadline, const std::stop_token& stop,
                             const std::function<bool()>& satisfied)
{
    for (;;) {
        if (!fetch() || stop.stop_requested())
            return false;
        if (satisfied() || Clock::now() >= deadline)
            return true;
        pollfd ready{fd_, POLLIN, 0};
        poll(&ready, 1, std::min(millisecondsUntil(deadline), 50));
    }
}

}  // namespace trmcom
