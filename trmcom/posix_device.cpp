// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_device.h"

#include "busy_reason.h"
#include "posix_baud.h"
#include "wake_pipe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace trmcom {
namespace {

std::string errnoText(int error) { return std::strerror(error); }

// The line's settings as this terminal found them.
struct FoundLine {
    termios settings{};
    std::uint32_t baud = 0;
    bool known = false;
    bool baudKnown = false;
};

FoundLine foundLine(int fd)
{
    FoundLine line;
    line.known = tcgetattr(fd, &line.settings) == 0;
    line.baudKnown = readBaud(fd, line.baud);
    return line;
}

// Put back at close, as Qt SerialPort does, so the next program finds the
// line as it was: a rate beyond the B constants needs its own call. At once,
// not after a drain: a far end that reads nothing would hold Close up for good.
void putBack(int fd, const FoundLine& line)
{
    if (!line.known)
        return;
    tcsetattr(fd, TCSANOW, &line.settings);
    std::uint32_t baud = 0;
    if (line.baudKnown && readBaud(fd, baud) && baud != line.baud)
        setBaud(fd, line.baud);
}

// Reads arrive in chunks so that a flood costs one system call per chunk,
// not per byte; the operating system is asked again once the chunk is used.
// The port's reader drains it while the window's thread writes and sets
// the lines: the two touch nothing in common but the descriptor.
class PosixDevice final : public Device {
public:
    PosixDevice(int fd, const FoundLine& found) : fd_(fd), found_(found) {}
    ~PosixDevice() override
    {
        putBack(fd_, found_);
        ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }

    Waiting waiting() override
    {
        if (next_ < filled_)
            return {static_cast<int>(filled_ - next_), false, {}};
        const ssize_t got = ::read(fd_, chunk_, sizeof chunk_);
        if (got > 0) {
            next_ = 0;
            filled_ = static_cast<size_t>(got);
            return {static_cast<int>(got), false, {}};
        }
        if (got == 0)
            return {0, true, "the device hung up"};
        if (errno == EAGAIN || errno == EINTR)
            return {};
        return {0, true, errnoText(errno)};
    }

    int readByte() override
    {
        if (next_ >= filled_ && waiting().bytes == 0)
            return -1;
        return chunk_[next_++];
    }

    std::span<const std::uint8_t> takeHeld() override
    {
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
        pollfd room{fd_, POLLOUT, 0};
        if (poll(&room, 1, timeoutMs) != 1 || !(room.revents & POLLOUT))
            return false;
        return ::write(fd_, &byte, 1) == 1;
    }

    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        Written written;
        while (static_cast<std::size_t>(written.bytes) < bytes.size()) {
            const std::size_t left = bytes.size() - static_cast<std::size_t>(written.bytes);
            const ssize_t n =
                ::write(fd_, bytes.data() + written.bytes, std::min<std::size_t>(left, INT_MAX / 2));
            if (n > 0) {
                written.bytes += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                written.gone = true;
                written.why = errno == EIO ? "the device hung up" : errnoText(errno);
                break;
            }
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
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
        return ioctl(fd_, active ? TIOCMBIS : TIOCMBIC, &bit) == 0;
    }

    bool setBreak(bool on) override { return ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0; }

    int modemLine(ModemLine line) override
    {
        int bits = 0;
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

// The name of the device behind every link (a by-id name, say). Not
// realpath(): umockdev's stand-in for it, under which the adapter tests
// run, overruns its buffer when the result is short.
std::string deviceName(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            break;
        target[length] = '\0';
        path = target[0] == '/' ? std::string(target) : path.substr(0, path.rfind('/') + 1) + target;
    }
    return path.substr(path.rfind('/') + 1);
}

// Some programs (minicom among them) claim a port only with a UUCP lock
// file naming their process; a file whose process is gone is stale.
struct LockFile {
    std::string path;
    long pid = 0;
};

std::optional<LockFile> liveLockFile(const std::string& path)
{
    if (access(path.c_str(), F_OK) != 0)
        return std::nullopt;
    const std::string device = deviceName(path);
    const char* name = device.c_str();
    for (const char* directory : {"/var/lock", "/run/lock", "/var/spool/lock"}) {
        const std::string lockPath = std::string(directory) + "/LCK.." + name;
        const int lock = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (lock < 0)
            continue;
        char text[32] = {};
        const ssize_t got = ::read(lock, text, sizeof text - 1);
        ::close(lock);
        const long pid = got > 0 ? std::strtol(text, nullptr, 10) : 0;
        if (pid > 0 && pid != getpid() && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            return LockFile{lockPath, pid};
    }
    return std::nullopt;
}

OpenResult failure(std::string text) { return {nullptr, {}, std::move(text)}; }

std::string variableOf(const LineSettings& s) { return "TELMUR_COM" + std::to_string(s.comNumber); }

// Who may use the device, as its mode and group say: the advice names the
// group the device really has, or that only its owner may use it.
std::string permissionDenied(const std::string& path)
{
    // A link (udev's by-id names) is followed to the device it names.
    struct stat info {};
    const bool link = ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    const std::string check = (link ? "Check with: ls -lL " : "Check with: ls -l ") + path;
    if (::stat(path.c_str(), &info) != 0)
        return "permission denied. " + check;
    const bool ownerMay = (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    const bool groupMay = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (!ownerMay && !groupMay)
        return "permission denied: its mode lets no one read and write it. " + check;
    if (!groupMay) {
        const passwd* owner = getpwuid(info.st_uid);
        const std::string ownerName = owner ? owner->pw_name : "user " + std::to_string(info.st_uid);
        return "permission denied: only its owner (" + ownerName + ") may use it. " + check;
    }
    const group* holders = getgrgid(info.st_gid);
    const std::string groupName = holders ? holders->gr_name : std::to_string(info.st_gid);
    return "permission denied: it belongs to the group " + groupName + ", which this login is not in. "
           + "Add your user to it (sudo usermod -aG " + groupName + " $USER) and log in again. " + check;
}

std::string openFailure(int error, const std::string& path, const LineSettings&)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO: return "no such device (" + errnoText(error) + ").";
    case EACCES:
    case EPERM: return permissionDenied(path);
    case EBUSY: return busyText(path, holdersOf(path));
    default: return "cannot open: " + errnoText(error);
    }
}

tcflag_t sizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

int dataBitsOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

char parityOf(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return 'N';
#ifdef CMSPAR
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? 'M' : 'S';
#endif
    return (cflag & PARODD) ? 'O' : 'E';
}

// The driver keeps the transparency asked for; data bits, parity and stop
// bits are compared with what was asked once the baud rate is set.
bool holdsRawFraming(const termios& held, const termios& asked)
{
    tcflag_t format = CSIZE | PARENB | PARODD | CSTOPB;
#ifdef CMSPAR
    format |= CMSPAR;
#endif
    return held.c_iflag == asked.c_iflag && held.c_oflag == asked.c_oflag && held.c_lflag == asked.c_lflag
           && (held.c_cflag & ~format) == (asked.c_cflag & ~format) && held.c_cc[VMIN] == asked.c_cc[VMIN]
           && held.c_cc[VTIME] == asked.c_cc[VTIME];
}

// Raw 8-bit transparency: no echo, no CR/LF translation, no software or
// hardware flow control, the modem status ignored for reading.
bool applyFraming(int fd, const LineSettings& s, std::string& refused)
{
    termios line{};
    if (tcgetattr(fd, &line) != 0) {
        refused = "cannot read the line settings: " + errnoText(errno);
        return false;
    }
#ifndef CMSPAR
    if (s.parity == 'M' || s.parity == 'S') {
        refused = "this system has no mark or space parity";
        return false;
    }
#endif
    cfmakeraw(&line);
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK);
    line.c_iflag |= IGNBRK;
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
    line.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
    line.c_cflag |= CLOCAL | CREAD | sizeFlag(s.dataBits);
    switch (s.parity) {
    case 'O': line.c_cflag |= PARENB | PARODD; break;
    case 'E': line.c_cflag |= PARENB; break;
#ifdef CMSPAR
    case 'M': line.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 'S': line.c_cflag |= PARENB | CMSPAR; break;
#endif
    default: break;
    }
    if (s.stopBits != StopBits::One)
        line.c_cflag |= CSTOPB;
    // With at least one byte asked for, an empty non-blocking read answers
    // EAGAIN, so a read of 0 can only mean a hang-up.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    // The C library answers EINVAL when the driver took none of the changes,
    // even when the line already holds all of them that it can: a line that
    // this or another program left in this state, or one that cannot hold 7
    // data bits. What the line then holds is the verdict, here for the raw
    // framing and after the baud rate for the character format.
    if (tcsetattr(fd, TCSANOW, &line) != 0) {
        const int error = errno;
        termios held{};
        if (error != EINVAL || tcgetattr(fd, &held) != 0 || !holdsRawFraming(held, line)) {
            refused = "the device refused the settings (" + errnoText(error) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace

OpenResult openPosixDevice(const std::string& path, const LineSettings& s)
{
    if (s.stopBits == StopBits::OneAndHalf && s.dataBits != 5)
        return failure("1.5 stop bits exist only with 5 data bits. Choose 1 or 2 stop bits");
    if (const auto lockFile = liveLockFile(path))
        return failure(busyByLockFileText(lockFile->pid, lockFile->path));

    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        OpenResult result = failure(openFailure(error, path, s));
        result.noSuchDevice = error == ENOENT || error == ENXIO || error == ENODEV || error == EIO;
        return result;
    }
    auto closeWith = [fd](std::string why) {
        ::close(fd);
        return failure(std::move(why));
    };
    if (!isatty(fd))
        return closeWith("this is not a serial device. Set " + variableOf(s)
                         + " to a serial device such as /dev/ttyUSB0");
    // Two kinds of claim keep a port to one program: a lock on the file and
    // the terminal's exclusive mode. Root passes through the latter, so it is
    // asked for, not only set; a mark that a killed program left behind is
    // taken over, as nothing holds the device any more.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return closeWith(busyText(path, holdersOf(path, fd)));
#ifdef TIOCGEXCL
    int heldExclusively = 0;
    if (ioctl(fd, TIOCGEXCL, &heldExclusively) == 0 && heldExclusively) {
        const DeviceHolders holders = holdersOf(path, fd);
        if (!markLeftBehind(holders))
            return closeWith(busyText(path, holders));
    }
#endif
    ioctl(fd, TIOCEXCL);

    const FoundLine found = foundLine(fd);
    std::string refused;
    if (!applyFraming(fd, s, refused) || !setBaud(fd, s.baud)) {
        if (refused.empty())
            refused = "the device refused " + std::to_string(s.baud) + " baud";
        putBack(fd, found);
        ioctl(fd, TIOCNXCL);
        return closeWith(refused + ". Choose a setting the device supports");
    }

    termios readBack{};
    std::uint32_t baud = 0;
    tcgetattr(fd, &readBack);
    readBaud(fd, baud);
    LineSettings inForce = s;
    inForce.baud = baud;
    inForce.dataBits = dataBitsOf(readBack.c_cflag);
    inForce.parity = parityOf(readBack.c_cflag);
    inForce.stopBits = (readBack.c_cflag & CSTOPB) ? s.stopBits : StopBits::One;

    int modemBits = 0;
    const bool hasModemLines = ioctl(fd, TIOCMGET, &modemBits) == 0;
    std::string description = describe(inForce);
    if (!(inForce == s)) {
        if (hasModemLines || inForce.baud != s.baud || inForce.stopBits != s.stopBits) {
            putBack(fd, found);
            ioctl(fd, TIOCNXCL);
            return closeWith("the driver did not apply " + describe(s) + ", the line reads back "
                             + describe(inForce) + ". Choose a setting the device supports");
        }
        description += " (a pseudo-terminal: no modem lines, and no data bits or parity, so "
                       + std::to_string(s.dataBits) + s.parity + " asked for does not apply)";
    } else if (!hasModemLines) {
        description += " (a pseudo-terminal: no modem lines)";
    }

    auto device = std::make_unique<PosixDevice>(fd, found);
    device->setOutput(OutputLine::Dtr, false);
    device->setOutput(OutputLine::Rts, false);
    device->setBreak(false);
    return {std::move(device), description, {}};
}

}  // namespace trmcom
