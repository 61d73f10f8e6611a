// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_connection.h"

#include "system_outcome.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace trmcom {

int millisecondsUntil(RemoteClock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - RemoteClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

namespace {

using Clock = RemoteClock;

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

}  // namespace

// A connected non-blocking socket, or -1 with the reason.
int connectTo(const RemoteAddress& address, Outcome& why, const std::stop_token& stop)
{
    const auto deadline = Clock::now() + connectTime;
    const auto resolution = resolve(address, deadline, stop);
    std::unique_lock lock(resolution->mutex);
    why.host = address.host;
    why.netPort = std::stoi(address.port);
    why.seconds = static_cast<int>(connectTime.count());
    if (!resolution->finished) {
        why.code = COM_HOST_NOT_FOUND;
        return -1;
    }
    if (resolution->error != 0) {
        why.code = COM_HOST_NOT_FOUND;
        why.systemError = resolution->error;
        why.detail = gai_strerror(resolution->error);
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
    const Outcome failed = connectFailure(lastError);
    why.code = failed.code;
    why.systemError = failed.systemError;
    why.detail = failed.detail;
    return -1;
}

}  // namespace trmcom
