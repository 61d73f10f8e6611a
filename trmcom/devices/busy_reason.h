// SPDX-License-Identifier: GPL-3.0-or-later
// Why a port that another program holds cannot be had: who holds it, as
// far as this user can tell.
#pragma once

#include "device_holders.h"
#include "outcome.h"

namespace trmcom {

// Held through the device: a lock on it, or its exclusive mark.
Outcome busy(const std::string& path, const DeviceHolders& holders);

// Held through a UUCP lock file that names a living process.
Outcome busyByLockFile(const std::string& path, long pid, const std::string& lockFile);

// An exclusive mark that no program now holding the device can have set:
// one left behind by a program that was killed before it could clear it.
// Only a pseudo-terminal keeps such a mark, as long as its other end lives.
bool markLeftBehind(const DeviceHolders& holders);

}  // namespace trmcom
