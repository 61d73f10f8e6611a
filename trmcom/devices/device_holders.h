// SPDX-License-Identifier: GPL-3.0-or-later
// Who has a device open: the programs behind a "busy", found as fuser finds
// them, by the device number of every file open in every process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trmcom {

struct Holder {
    long pid = 0;
    std::string program;
};

struct DeviceHolders {
    // The programs that have the device itself open.
    std::vector<Holder> programs;
    // A pseudo-terminal's other end, which made it and keeps it (socat, say);
    // it may hold this side open too, as openpty() leaves it.
    std::optional<Holder> otherEnd;
    // Some processes' files could not be looked at: another user's, to all but root.
    bool unseen = false;
};

// ownFd: this process's own descriptor of the device, not counted.
DeviceHolders holdersOf(const std::string& path, int ownFd = -1);

// The name a process runs under, or empty when it is gone.
std::string programOf(long pid);

}  // namespace trmcom
