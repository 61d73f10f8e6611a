// SPDX-License-Identifier: GPL-3.0-or-later
// ports.conf in the user's configuration folder, read and written only while
// it is a regular file (itself, or where a link to it leads, as dotfile
// managers make them) that holds nothing but the terminal's COM numbers.
// Anything else found there is someone else's: it is left as it is, and the
// terminal says why the numbers cannot be kept.
#pragma once

#include "outcome.h"
#include "port_catalogue.h"

#include <functional>
#include <map>
#include <string>

namespace trmcom {

struct PortsFile {
    std::map<int, RememberedPort> ports;
    Outcome problem;  // COM_NUMBERS_NOT_KEPT with why; COM_NOTHING while they can be kept

    bool usable() const { return problem.code == COM_NOTHING; }
};

// $XDG_CONFIG_HOME/telmur-terminal/ports.conf as the environment says now;
// empty when there is no configuration folder to speak of.
std::string portsFilePath();

// Changes whenever what path leads to changes: edited, replaced, removed, a
// link turned elsewhere. Only looks, so it is cheap to ask often.
std::string portsFileStamp(const std::string& path);

PortsFile readPortsFile(const std::string& path);

// Reads the file again, applies change to its numbers and puts the result in
// its place (where a link leads, the link staying a link), all under a lock,
// so that another terminal's change made meanwhile stays. Writes nothing
// unless the file is the terminal's own or missing.
PortsFile changePortsFile(const std::string& path,
                          const std::function<void(std::map<int, RememberedPort>&)>& change);

}  // namespace trmcom
