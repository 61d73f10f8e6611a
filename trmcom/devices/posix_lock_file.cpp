// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix_lock_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace trmcom {
namespace {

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

}  // namespace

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

}  // namespace trmcom
