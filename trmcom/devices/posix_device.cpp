// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_device.h"

#include "busy_reason.h"
#include "posix_baud.h"
#include "posix_line.h"
#include "posix_lock_file.h"
#include "system_outcome.h"
#include "wake_pipe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace trmcom {
namespace {

// Reads arrive in chunks so that a flood costs one system call per chunk,
// not per byte; the operating system is asked again once the chunk is used.
// The port's reader drains it while the window's thread writes and sets
// the lines: the two touch nothing in common but the descriptor.
class PosixDevice final : public Device {
public:
    // Takes ownership of fd; found is the state the destructor restores.
    PosixDevice(int fd, const FoundLine& found) : fd_(fd), found_(found) {}
    ~PosixDevice() override
    {
        // Restoring needs the open descriptor, and comes before the exclusive mode is dropped so
        // that another program does not get in while the settings still change. Closing releases
        // the file lock as well.
        putBack(fd_, found_);
        ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }

    Waiting waiting() override
    {
        // The system is read only when the chunk is used up, because a read overwrites it from the
        // start.
        if (next_ < filled_)
            return {static_cast<int>(filled_ - next_), false, {}};
        const ssize_t got = ::read(fd_, chunk_, sizeof chunk_);
        if (got > 0) {
            next_ = 0;
            filled_ = static_cast<size_t>(got);
            return {static_cast<int>(got), false, {}};
        }
        if (got == 0)
            return {0, true, outcomeOf(COM_HUNG_UP)};
        // Nothing has arrived yet, or a signal cut the read short: no bytes, but the device is not
        // gone.
        if (errno == EAGAIN || errno == EINTR)
            return {};
        return {0, true, goneFailure(errno)};
    }

    int readByte() override
    {
        // waiting() refills the chunk. A lost device also counts 0 bytes, so -1 does not tell it
        // from a quiet line; waiting() does.
        if (next_ >= filled_ && waiting().bytes == 0)
            return -1;
        return chunk_[next_++];
    }

    // A read that did not fill the chunk took the whole of the system's queue.
    bool handedAllItHeld() const override { return filled_ < sizeof chunk_; }

    std::span<const std::uint8_t> takeHeld() override
    {
        // No copy is made: the span points into chunk_ and holds only until waiting() reads again.
        // Bytes still in the system's queue are not fetched here.
        const std::span<const std::uint8_t> held(chunk_ + next_, filled_ - next_);
        next_ = filled_;
        return held;
    }

    bool writeByte(std::uint8_t byte, int timeoutMs) override
    {
        if (::write(fd_, &byte, 1) == 1)
            return true;
        if (errno != EAGAIN && errno != EINTR)
            return false;
        // A full queue gets one wait of up to timeoutMs and one more try.
        pollfd room{fd_, POLLOUT, 0};
        if (poll(&room, 1, timeoutMs) != 1 || !(room.revents & POLLOUT))
            return false;
        return ::write(fd_, &byte, 1) == 1;
    }

    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override
    {
        using Clock = std::chrono::steady_clock;
        // One deadline covers the whole call, so partial progress does not extend it. The first
        // write is tried even with a timeout of 0.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        Written written;
        while (static_cast<std::size_t>(written.bytes) < bytes.size()) {
            const std::size_t left = bytes.size() - static_cast<std::size_t>(written.bytes);
            // The cap keeps the count of a single write within an int.
            const ssize_t n =
                ::write(fd_, bytes.data() + written.bytes, std::min<std::size_t>(left, INT_MAX / 2));
            if (n > 0) {
                written.bytes += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                // written.bytes still tells how much was accepted before the device was lost.
                written.gone = true;
                written.why = goneFailure(errno);
                break;
            }
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // Only the time left is waited for. When it runs out, the caller gets the partial
            // count with gone still false.
            pollfd room{fd_, POLLOUT, 0};
            if (wait <= 0 || poll(&room, 1, static_cast<int>(wait)) != 1)
                break;
        }
        return written;
    }

    int queuedOut() override
    {
        int queued = 0;
        return ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 ? queued : 0;
    }

    bool setOutput(OutputLine line, bool active) override
    {
        int bit = line == OutputLine::Dtr ? TIOCM_DTR : TIOCM_RTS;
        // These calls change only the bit named, so setting DTR leaves RTS as it was.
        return ioctl(fd_, active ? TIOCMBIS : TIOCMBIC, &bit) == 0;
    }

    bool setBreak(bool on) override { return ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0; }

    int modemLine(ModemLine line) override
    {
        int bits = 0;
        // -1 means the device cannot tell, as with a pseudo-terminal; 0 means the line is
        // inactive.
        if (ioctl(fd_, TIOCMGET, &bits) != 0)
            return -1;
        int mask = 0;
        switch (line) {
        case ModemLine::Cts: mask = TIOCM_CTS; break;
        case ModemLine::Dsr: mask = TIOCM_DSR; break;
        case ModemLine::Ri: mask = TIOCM_RNG; break;
        case ModemLine::Dcd: mask = TIOCM_CAR; break;
        }
        return (bits & mask) ? 1 : 0;
    }

    bool drainable() const override { return true; }
    void awaitInput(bool forInput) override { wake_.await(forInput ? fd_ : -1, 1000); }
    void interruptAwait() override { wake_.wake(); }

private:
    int fd_;
    FoundLine found_;
    WakePipe wake_;
    std::uint8_t chunk_[65536];
    size_t next_ = 0;
    size_t filled_ = 0;
};

}  // namespace

OpenResult openPosixDevice(const std::string& path, const LineSettings& s)
{
    // This has to be caught here: termios has one flag for more than one stop bit, and readBack
    // reports the asked value whenever it is set, so the later comparison would not notice.
    if (s.stopBits == StopBits::OneAndHalf && s.dataBits != 5)
        return openFailed(refusedSetting(s, COM_FIELD_STOP_BITS));
    // Checked before the open, so that a port another program has claimed is not disturbed.
    if (const auto lockFile = liveLockFile(path))
        return openFailed(busyByLockFile(path, lockFile->pid, lockFile->path));

    // O_NONBLOCK keeps the open from waiting for a carrier and makes an empty read answer EAGAIN.
    // O_NOCTTY keeps the line from becoming the controlling terminal, and O_CLOEXEC keeps started
    // programs from inheriting the descriptor and with it the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return openFailed(openFailure(errno, path));
    }
    auto closeWith = [fd](Outcome why) {
        ::close(fd);
        return openFailed(std::move(why));
    };
    if (!isatty(fd))
        return closeWith(outcomeOf(COM_NOT_SERIAL));
    // Two kinds of claim keep a port to one program: a lock on the file and
    // the terminal's exclusive mode. Root passes through the latter, so it is
    // asked for, not only set; a mark that a killed program left behind is
    // taken over, as nothing holds the device any more.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return closeWith(busy(path, holdersOf(path, fd)));
#ifdef TIOCGEXCL
    int heldExclusively = 0;
    if (ioctl(fd, TIOCGEXCL, &heldExclusively) == 0 && heldExclusively) {
        const DeviceHolders holders = holdersOf(path, fd);
        if (!markLeftBehind(holders))
            return closeWith(busy(path, holders));
    }
#endif
    ioctl(fd, TIOCEXCL);

    // Taken before anything is changed, as this is what every later way out puts back.
    const FoundLine found = foundLine(fd);
    Outcome refused;
    // applyFraming fills refused itself; if it is still unset, the baud rate was what failed.
    if (!applyFraming(fd, s, refused) || !setBaud(fd, s.baud)) {
        if (!refused.failed())
            refused = refusedSetting(s, COM_FIELD_BAUD);
        putBack(fd, found);
        ioctl(fd, TIOCNXCL);
        return closeWith(std::move(refused));
    }

    // The calls can succeed although the driver took something else, so what the line now holds is
    // read and compared.
    const LineSettings inForce = readBack(fd, s);

    int modemBits = 0;
    const bool hasModemLines = ioctl(fd, TIOCMGET, &modemBits) == 0;
    int note = hasModemLines ? 0 : COM_NO_MODEM_LINES;
    if (!(inForce == s)) {
        // Without modem lines, a difference in data bits or parity alone is let through with a
        // note: 7E1 asked and 8N1 held still opens. With modem lines, or with another baud rate or
        // stop bits, the same difference is a failure.
        if (hasModemLines || inForce.baud != s.baud || inForce.stopBits != s.stopBits) {
            putBack(fd, found);
            ioctl(fd, TIOCNXCL);
            return closeWith(notApplied(s, inForce));
        }
        note = COM_NO_FRAMING;
    }

    // From here the device owns the descriptor, and its destructor restores and closes, so
    // closeWith must not be used any more.
    auto device = std::make_unique<PosixDevice>(fd, found);
    // Opening a port can raise DTR and RTS by itself, so both are set inactive for a known start.
    // The results are ignored, as a device without modem lines refuses these calls.
    device->setOutput(OutputLine::Dtr, false);
    device->setOutput(OutputLine::Rts, false);
    device->setBreak(false);
    return opened(std::move(device), s, inForce, note);
}

}  // namespace trmcom
