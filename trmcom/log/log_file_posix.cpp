// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_file.h"

#include "system_outcome.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trmcom {
namespace {

// A write to a pipe whose reader has gone raises SIGPIPE, whose default ends
// the program. The library cannot own the program's signal handling, so the
// writing thread holds the signal back while this lives and takes back the
// one its own write raised: neither the program's disposition nor a handler
// of its own ever sees it, and a SIGPIPE that was already pending stays.
class SigpipeHeldBack {
public:
    SigpipeHeldBack()
    {
        sigemptyset(&sigpipe_);
        sigaddset(&sigpipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &sigpipe_, &before_);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;
    ~SigpipeHeldBack()
    {
        const int cause = errno;
        if (raised_ && !pendingBefore_) {
            const timespec now{};
            while (sigtimedwait(&sigpipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = cause;
    }
    void raised() { raised_ = true; }

private:
    sigset_t sigpipe_;
    sigset_t before_;
    bool pendingBefore_ = false;
    bool raised_ = false;
};

Outcome kindRefused(mode_t mode)
{
    Outcome refused = outcomeOf(COM_LOG_NOT_A_FILE);
    refused.field = S_ISDIR(mode)    ? COM_FILE_FOLDER
                    : S_ISBLK(mode)  ? COM_FILE_BLOCK_DEVICE
                    : S_ISSOCK(mode) ? COM_FILE_SOCKET
                                     : 0;
    return refused;
}

bool writeWhole(int fd, const char* data, std::size_t size)
{
    SigpipeHeldBack held;
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EPIPE)
            held.raised();
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

LogFile::Opening LogFile::open(const std::string& path, Outcome& refused)
{
    close();
    // O_NONBLOCK: a FIFO without a reader answers ENXIO at once instead of
    // holding the caller until one comes. O_NOCTTY: a terminal as the log
    // does not become the program's controlling terminal.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat found {};
    if (fd < 0) {
        const int cause = errno;
        // ENXIO is also what a socket, or a device without its hardware, answers.
        const bool looked = cause == ENXIO && ::stat(path.c_str(), &found) == 0;
        if (looked && S_ISFIFO(found.st_mode))
            return Opening::NoReaderYet;
        refused = looked && S_ISSOCK(found.st_mode) ? kindRefused(found.st_mode)
                                                    : logFailure(COM_LOG_CANNOT_OPEN, cause);
        return Opening::Refused;
    }
    if (::fstat(fd, &found) != 0
        || !(S_ISREG(found.st_mode) || S_ISFIFO(found.st_mode) || S_ISCHR(found.st_mode))) {
        refused = kindRefused(found.st_mode);
        ::close(fd);
        return Opening::Refused;
    }
    // Once open, a write waits for a slow reader as a shell pipeline's does.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    plainFile_ = S_ISREG(found.st_mode);
    device_ = found.st_dev;
    inode_ = found.st_ino;
    return Opening::Open;
}

bool LogFile::write(const char* data, std::size_t size) { return writeWhole(fd_, data, size); }

bool LogFile::sync()
{
    if (!plainFile_)
        return true;
    // Some file systems cannot be synchronised, and say so.
    return ::fsync(fd_) == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool LogFile::isNamedBy(const std::string& path) const
{
    if (!plainFile_)
        return true;
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return errno != ENOENT;
    return named.st_dev == device_ && named.st_ino == inode_;
}

void LogFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    plainFile_ = false;
}

void sayOnStderr(const std::string& text)
{
#ifdef __GLIBC__
    const char* program = program_invocation_short_name;
#else
    const char* program = getprogname();
#endif
    const std::string line = std::string(program) + ": " + text + "\n";
    std::fflush(stderr);
    writeWhole(STDERR_FILENO, line.data(), line.size());
}

}  // namespace trmcom
