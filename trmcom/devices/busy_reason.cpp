// SPDX-License-Identifier: GPL-3.0-or-later
#include "busy_reason.h"

namespace trmcom {

// While unseen is set, an empty list does not prove that nobody holds the device.
bool markLeftBehind(const DeviceHolders& holders) { return holders.programs.empty() && !holders.unseen; }

Outcome busy(const std::string& path, const DeviceHolders& holders)
{
    Outcome why = outcomeOf(COM_BUSY);
    why.device = path;
    why.holders = holders.programs;
    // The other end is named only when no program was found on the device itself. With unseen set
    // as well, both flags are added to those already in why.
    if (holders.programs.empty() && holders.otherEnd) {
        why.holders = {*holders.otherEnd};
        why.flags |= COM_HELD_BY_OTHER_END | (holders.unseen ? COM_HELD_UNSEEN : 0);
    }
    return why;
}

Outcome busyByLockFile(const std::string& path, long pid, const std::string& lockFile)
{
    Outcome why = outcomeOf(COM_BUSY);
    why.device = path;
    why.holders = {{pid, programOf(pid)}};
    why.flags = COM_HELD_BY_LOCK_FILE;
    why.lockFile = lockFile;
    return why;
}

}  // namespace trmcom
