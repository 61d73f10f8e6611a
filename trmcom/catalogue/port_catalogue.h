// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's serial ports as they are now, and the COM numbers the user
// gave them, which last across unplugging and restarting. Plain C++: a
// build without Qt has no catalogue, and COM numbers then mean only what the
// command line, the environment and the platform say.
#pragma once

#include "outcome.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace trmcom {

struct PresentPort {
    std::string device;       // /dev/ttyUSB0
    std::string stablePath;   // /dev/serial/by-id/..., empty where there is none
    std::string description;  // "FTDI FT232R USB UART, A1B2C3", as a person recognises it
    std::string identity;     // serial number, else by-id name, else device: what a COM number sticks to
    std::string fileKey;      // the same for every path that leads to this device
    bool builtIn = false;     // a UART of the machine itself rather than an adapter

    friend bool operator==(const PresentPort&, const PresentPort&) = default;
};

// A COM number the user gave a device, with how it looked when last seen.
struct RememberedPort {
    std::string identity;
    std::string device;
    std::string description;

    friend bool operator==(const RememberedPort&, const RememberedPort&) = default;
};

class PortCatalogue {
public:
    virtual ~PortCatalogue() = default;
    // Lists the ports again only when the system reported a change, so that
    // asking often costs next to nothing.
    virtual const std::vector<PresentPort>& present() = 0;
    // Goes up whenever the present ports or the remembered numbers changed.
    virtual std::uint64_t changes() = 0;
    // The same for every path that leads to one device; empty when nothing is there.
    virtual std::string fileKey(const std::string& path) = 0;
    virtual std::map<int, RememberedPort> remembered() = 0;
    // Each gives or frees a number for this run at once; true when that is
    // kept for later runs too.
    virtual bool remember(int comNumber, const RememberedPort& port) = 0;
    virtual bool forget(int comNumber) = 0;
    // Whether the numbers given last beyond this run: COM_NUMBERS_KEPT or
    // COM_NUMBERS_NOT_KEPT with its cause.
    virtual Outcome keeping() = 0;
};

// The catalogue in use: the one a test put in place, else the system's;
// null in a build without one.
PortCatalogue* portCatalogue();
void usePortCatalogue(PortCatalogue* catalogue);
PortCatalogue* systemPortCatalogue();

}  // namespace trmcom
