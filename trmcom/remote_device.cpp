// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_device.h"

#include "remote_address.h"
#include "telnet_com_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace trmcom {
namespace {

using Clock = std::chrono::steady_clock;

// The window waits for an open; these keep that wait to a few seconds.
constexpr auto connectTime = std::chrono::seconds(3);
constexpr auto negotiateTime = std::chrono::seconds(1);

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

OpenResult failure(std::string text) { return {nullptr, {}, std::move(text)}; }

// Waits as poll() does, in short turns, so that a stop requested ends it soon.
int pollUntil(pollfd& ready, Clock::time_point deadline, const std::stop_token& stop)
{
    for (;;) {
        const int got = poll(&ready, 1, std::min(millisecondsUntil(deadline), 50));
        if (got != 0 || stop.stop_requested() || Clock::now() >= deadline)
            return got;
    }
}

// Name resolution cannot be given a time limit, so it runs beside the
// caller, which stops waiting at the deadline; a late answer is dropped.
struct Resolution {
    std::mutex mutex;
    std::condition_variable_any done;
    bool finished = false;
    int error = 0;
    addrinfo* addresses = nullptr;
    ~Resolution()
    {
        if (addresses)
            freeaddrinfo(addresses);
    }
};

// The name lookups' threads, which a caller may stop waiting for: each is
// joined once it has finished and a new one starts, and at the latest when
// the library is unloaded, so none runs on in code that is gone. Made when
// the library is loaded, so it outlives the port.
class Lookups {
public:
    void start(std::shared_ptr<Resolution> resolution, auto&& lookUp)
    {
        std::lock_guard lock(mutex_);
        running_.remove_if([](const Running& lookup) {
            std::lock_guard finished(lookup.resolution->mutex);
            return lookup.resolution->finished;
        });
        running_.push_back({std::move(resolution), std::jthread(std::forward<decltype(lookUp)>(lookUp))});
    }

private:
    struct Running {
        std::shared_ptr<Resolution> resolution;
        std::jthread thread;
    };
    std::mutex mutex_;
    std::list<Running> running_;
};
Lookups lookups;

int lookUp(const std::string& host, const std::string& port, int flags, addrinfo*& list)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | flags;
    return getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
}

std::shared_ptr<Resolution> resolve(const RemoteAddress& address, Clock::time_point deadline,
                                    std::stop_token stop)
{
    auto resolution = std::make_shared<Resolution>();
    // An address given as numbers needs no name service, and no thread.
    addrinfo* numeric = nullptr;
    if (lookUp(address.host, address.port, AI_NUMERICHOST, numeric) == 0) {
        resolution->addresses = numeric;
        resolution->finished = true;
        return resolution;
    }
    lookups.start(resolution, [resolution, host = address.host, port = address.port] {
        addrinfo* list = nullptr;
        const int error = lookUp(host, port, 0, list);
        std::lock_guard lock(resolution->mutex);
        resolution->error = error;
        resolution->addresses = list;
        resolution->finished = true;
        resolution->done.notify_all();
    });
    std::unique_lock lock(resolution->mutex);
    resolution->done.wait_until(lock, std::move(stop), deadline, [&] { return resolution->finished; });
    return resolution;
}

void tuneSocket(int fd)
{
    const int on = 1;
    // Each byte typed goes out at once, not gathered for a fuller packet.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A server that vanishes without a word is noticed within half a minute.
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
#ifdef TCP_KEEPIDLE
    const int idle = 10, interval = 5, count = 3;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
#endif
}

// A connected non-blocking socket, or -1 with the reason in words.
int connectTo(const RemoteAddress& address, std::string& why, const std::stop_token& stop)
{
    const auto deadline = Clock::now() + connectTime;
    const bool ipv6 = address.host.find(':') != std::string::npos;
    const std::string where = (ipv6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
    const auto resolution = resolve(address, deadline, stop);
    std::unique_lock lock(resolution->mutex);
    if (!resolution->finished) {
        why = "cannot find the host \"" + address.host + "\": the name service gave no answer within "
              + std::to_string(connectTime.count()) + " seconds. Check the name and the network";
        return -1;
    }
    if (resolution->error != 0) {
        why = "cannot find the host \"" + address.host + "\" (" + gai_strerror(resolution->error)
              + "). Check the name, or give the server's IP address";
        return -1;
    }
    int lastError = ETIMEDOUT;
    for (addrinfo* a = resolution->addresses; a; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int error = 0;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd ready{fd, POLLOUT, 0};
                const int got = pollUntil(ready, deadline, stop);
                socklen_t length = sizeof error;
                if (got != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = ETIMEDOUT;
            }
        }
        if (error == 0) {
            tuneSocket(fd);
            return fd;
        }
        ::close(fd);
        if (lastError != ECONNREFUSED)  // a refusal says more than a later address's time-out
            lastError = error;
    }
    switch (lastError) {
    case ECONNREFUSED:
        why = "the server refused the connection: nothing serves port " + address.port + " on " + address.host
              + ". Start the serial server there (ser2net), or check the port number";
        break;
    case ETIMEDOUT:
        why = "no answer from " + where + " within " + std::to_string(connectTime.count())
              + " seconds. Check that the machine is on and reachable, and the address";
        break;
    default: why = "cannot connect to " + where + " (" + std::strerror(lastError) + ")"; break;
    }
    return -1;
}

// Received data waits here in the order it came; the socket is read again
// once it is used, without waiting, so a flood costs one call per chunk.
class RemoteDevice final : public Device {
public:
    RemoteDevice(int fd, std::unique_ptr<TelnetComPort> telnet) : fd_(fd), telnet_(std::move(telnet)) {}
    ~RemoteDevice() override { ::close(fd_); }

    Waiting waiting() override;
    int readByte() override;
    std::span<const std::uint8_t> takeHeld() override;
    bool writeByte(std::uint8_t byte, int timeoutMs) override;
    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override;
    int queuedOut() override;
    bool setOutput(OutputLine line, bool active) override;
    bool setBreak(bool on) override;
    int modemLine(ModemLine line) override;
    std::string remedyWhenGone() const override { return remedy; }

    // Open negotiation: waits for the server's word until the deadline.
    bool awaitServer(Clock::time_point deadline, const std::stop_token& stop, auto&& satisfied);
    TelnetComPort* telnet() { return telnet_.get(); }
    void speakNoTelnet() { telnet_.reset(); }
    // Moves what the Telnet side has queued behind what waits to be written.
    void takeQueued();
    bool flush(int timeoutMs);

private:
    bool fetch();
    Waiting gone() const { return {0, true, why_}; }
    bool control(TelnetComPort::Control control);

    static constexpr const char* remedy =
        "The port reopens by itself with the same settings once the server is reachable again";
    static constexpr std::size_t outgoingLimit = 1 << 16;

    int fd_;
    std::unique_ptr<TelnetComPort> telnet_;  // null: bytes only
    std::vector<std::uint8_t> received_;
    std::size_t next_ = 0;
    std::vector<std::uint8_t> outgoing_;
    std::uint8_t chunk_[65536];
    bool broken_ = false;
    std::string why_;
};

// Reads what has arrived, without waiting; false once the connection is gone.
bool RemoteDevice::fetch()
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
            why_ = "the server closed the connection";
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else {
            broken_ = true;
            why_ = std::strerror(errno);
        }
    }
    if (!outgoing_.empty())
        flush(0);
    return !broken_;
}

Waiting RemoteDevice::waiting()
{
    // What arrived before the connection broke is still shown first.
    const bool alive = next_ < received_.size() || fetch();
    if (next_ < received_.size())
        return {static_cast<int>(received_.size() - next_), false, {}};
    return alive ? Waiting{} : gone();
}

int RemoteDevice::readByte()
{
    if (next_ >= received_.size() && waiting().bytes == 0)
        return -1;
    return received_[next_++];
}

// Only fetch() changes what was received, and only waiting() and readByte() fetch.
std::span<const std::uint8_t> RemoteDevice::takeHeld()
{
    const std::span<const std::uint8_t> held(received_.data() + next_, received_.size() - next_);
    next_ = received_.size();
    return held;
}

void RemoteDevice::takeQueued()
{
    auto& queued = telnet_->toSend();
    outgoing_.insert(outgoing_.end(), queued.begin(), queued.end());
    queued.clear();
}

// Writes what is queued, waiting at most timeoutMs for room.
bool RemoteDevice::flush(int timeoutMs)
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
            why_ = std::strerror(errno);
        }
    }
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(sent));
    return outgoing_.empty() && !broken_;
}

bool RemoteDevice::writeByte(std::uint8_t byte, int timeoutMs)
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
Written RemoteDevice::writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs)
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
    return {static_cast<int>(handed), broken_, broken_ ? why_ : std::string()};
}

// On the wire, so a doubled 255 counts twice: never fewer than wait.
int RemoteDevice::queuedOut()
{
    if (!outgoing_.empty())
        flush(0);
    int inSocket = 0;
    if (ioctl(fd_, SIOCOUTQ, &inSocket) != 0 || inSocket < 0)
        inSocket = 0;
    return static_cast<int>(
        std::min<std::size_t>(outgoing_.size() + static_cast<std::size_t>(inSocket), INT32_MAX));
}

bool RemoteDevice::control(TelnetComPort::Control value)
{
    if (!telnet_ || !telnet_->comPortAgreed() || broken_)
        return false;
    telnet_->setControl(value);
    takeQueued();
    // Some servers never acknowledge SET-CONTROL; nothing waits for it.
    flush(0);
    return !broken_;
}

bool RemoteDevice::setOutput(OutputLine line, bool active)
{
    using C = TelnetComPort::Control;
    if (line == OutputLine::Dtr)
        return control(active ? C::DtrOn : C::DtrOff);
    return control(active ? C::RtsOn : C::RtsOff);
}

bool RemoteDevice::setBreak(bool on)
{
    return control(on ? TelnetComPort::BreakOn : TelnetComPort::BreakOff);
}

int RemoteDevice::modemLine(ModemLine line)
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

bool RemoteDevice::awaitServer(Clock::time_point deadline, const std::stop_token& stop, auto&& satisfied)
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

// The settings asked of the server and its answers compared, as a local
// driver's read-back is.
OpenResult negotiate(std::unique_ptr<RemoteDevice> device, const LineSettings& s, const std::stop_token& stop)
{
    const auto optionDeadline = Clock::now() + negotiateTime;
    TelnetComPort& telnet = *device->telnet();
    auto broken = [&] {
        return failure("the server closed the connection while the port was being set up. "
                       "It may serve someone else already");
    };
    device->takeQueued();
    if (!device->flush(millisecondsUntil(optionDeadline)) || !device->awaitServer(optionDeadline, stop, [&] {
            return telnet.comPortAgreed() || telnet.comPortRefused();
        }))
        return broken();

    if (!telnet.comPortAgreed()) {
        const bool speaksTelnet = telnet.heardTelnet();
        if (!speaksTelnet)
            device->speakNoTelnet();
        return {std::move(device),
                describe(s) + " asked for does not apply: the server "
                    + (speaksTelnet ? "does not take RFC 2217 settings" : "speaks no RFC 2217")
                    + ", so it carries bytes only, with its own settings and no modem lines",
                {}};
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
    const auto answerDeadline = Clock::now() + negotiateTime;
    if (!device->flush(millisecondsUntil(answerDeadline)) || !device->awaitServer(answerDeadline, stop, [&] {
            return !telnet.purging() && TelnetComPort::answeredSettings(telnet.answers(), s);
        }))
        return broken();
    telnet.stopWaitingForPurge();

    const auto answered = TelnetComPort::answeredSettings(telnet.answers(), s);
    if (!answered)
        return {std::move(device), describe(s) + " (the server did not confirm these settings)", {}};
    if (!(*answered == s))
        return failure("the server did not apply " + describe(s) + ", it answered " + describe(*answered)
                       + ". Choose a setting the device supports");
    return {std::move(device), describe(s), {}};
}

}  // namespace

OpenResult openRemoteDevice(const std::string& name, const LineSettings& s, const std::stop_token& stop)
{
    const auto parsed = parseRemoteAddress(name);
    if (const auto* why = std::get_if<std::string>(&parsed))
        return failure(*why);
    const auto& address = std::get<RemoteAddress>(parsed);
    std::string why;
    const int fd = connectTo(address, why, stop);
    if (fd < 0)
        return failure(why);
    if (address.kind == RemoteAddress::Kind::RawTcp)
        return {std::make_unique<RemoteDevice>(fd, nullptr),
                describe(s)
                    + " asked for does not apply: raw TCP carries bytes only, with the "
                      "server's own settings and no modem lines",
                {}};
    return negotiate(std::make_unique<RemoteDevice>(fd, std::make_unique<TelnetComPort>()), s, stop);
}

}  // namespace trmcom
