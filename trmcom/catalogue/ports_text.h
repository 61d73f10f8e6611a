// SPDX-License-Identifier: GPL-3.0-or-later
// The text of ports.conf: one [COM<n>] section per number the user gave a
// device, with its identity, the device where it was last seen and its
// description, in the INI form Qt's settings wrote for earlier versions
// (values quoted and escaped as they did), so that files from then still read.
// Nothing else belongs in it: a text with any other line is not the
// terminal's, and the terminal neither takes numbers from it nor rewrites it.
#pragma once

#include "port_catalogue.h"

#include <map>
#include <string>
#include <string_view>

namespace trmcom {

struct PortsText {
    std::map<int, RememberedPort> ports;
    int foreignLine = 0;  // the first line that is none of the terminal's, counted from 1; 0 for none
};

PortsText readPortsText(std::string_view text);
std::string portsText(const std::map<int, RememberedPort>& ports);

}  // namespace trmcom
