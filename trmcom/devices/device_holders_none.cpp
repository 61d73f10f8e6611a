// SPDX-License-Identifier: GPL-3.0-or-later
// Where the system does not show every process's open files, the holders
// stay unknown.
#include "device_holders.h"

namespace trmcom {

std::string programOf(long) { return {}; }

DeviceHolders holdersOf(const std::string&, int)
{
    DeviceHolders holders;
    holders.unseen = true;
    return holders;
}

}  // namespace trmcom
