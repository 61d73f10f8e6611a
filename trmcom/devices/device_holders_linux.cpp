// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_holders.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace trmcom {
namespace {

// Unix 98 pseudo-terminals: the slaves' device numbers, and the one
// multiplexer every master is opened through.
constexpr unsigned firstSlaveMajor = 136;
constexpr unsigned lastSlaveMajor = 143;
const dev_t multiplexer = makedev(5, 2);

std::optional<int> slaveIndex(dev_t device)
{
    const unsigned majorNumber = major(device);
    if (majorNumber < firstSlaveMajor || majorNumber > lastSlaveMajor)
        return std::nullopt;
    return static_cast<int>((majorNumber - firstSlaveMajor) * 256 + minor(device));
}

// The kernel names the slave a master belongs to in the descriptor's information.
bool isMasterOf(const std::string& process, const std::string& fd, int index)
{
    std::ifstream info(process + "/fdinfo/" + fd);
    std::string key;
    while (info >> key) {
        if (key == "tty-index:") {
            int value = -1;
            info >> value;
            return value == index;
        }
    }
    return false;
}

struct WhatItHolds {
    bool device = false;
    bool master = false;
};

WhatItHolds lookAt(const std::string& process, dev_t device, std::optional<int> index, int skipFd)
{
    WhatItHolds holds;
    DIR* fds = opendir((process + "/fd").c_str());
    if (!fds)
        return holds;
    while (const dirent* entry = readdir(fds)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == skipFd)
            continue;
        struct stat file {};
        const std::string fd = entry->d_name;
        std::string link = process;
        link.append("/fd/").append(fd);
        if (stat(link.c_str(), &file) != 0 || !S_ISCHR(file.st_mode))
            continue;
        if (file.st_rdev == device)
            holds.device = true;
        else if (index && file.st_rdev == multiplexer && isMasterOf(process, fd, *index))
            holds.master = true;
    }
    closedir(fds);
    return holds;
}

}  // namespace

std::string programOf(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

DeviceHolders holdersOf(const std::string& path, int ownFd)
{
    DeviceHolders holders;
    struct stat target {};
    if (stat(path.c_str(), &target) != 0 || !S_ISCHR(target.st_mode))
        return holders;
    const std::optional<int> index = slaveIndex(target.st_rdev);
    DIR* processes = opendir("/proc");
    if (!processes) {
        holders.unseen = true;
        return holders;
    }
    const long self = getpid();
    // Only root sees every program's files; to others /proc may hide other
    // users' processes altogether. A process hidden even from root (a
    // container's supervisor) is no program that holds a serial port.
    holders.unseen = geteuid() != 0;
    while (const dirent* entry = readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string process = std::string("/proc/") + entry->d_name;
        const WhatItHolds holds = lookAt(process, target.st_rdev, index, pid == self ? ownFd : -1);
        if (holds.master)
            holders.otherEnd = Holder{pid, programOf(pid)};
        else if (holds.device)
            holders.programs.push_back({pid, programOf(pid)});
    }
    closedir(processes);
    return holders;
}

}  // namespace trmcom
