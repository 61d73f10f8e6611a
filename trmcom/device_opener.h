// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the device behind a path with the given settings.
#pragma once

#include "device.h"
#include "line_settings.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace trmcom {

struct OpenResult {
    std::unique_ptr<Device> device;  // null on failure
    std::string inForce;             // what the line runs with, as the user reads it
    std::string failure;             // cause and remedy, without the COM number and path
    bool noSuchDevice = false;       // nothing is there: the remedy is choosing another device
};

// A stop requested (the port closed while a reopen went on) ends a slow
// open early.
OpenResult openDevice(const std::string& path, const LineSettings& settings,
                      const std::stop_token& stop = {});

// How a port opens the device behind a path: openDevice, or what a test
// puts in its place.
using DeviceOpener =
    std::function<OpenResult(const std::string& path, const LineSettings& settings, std::stop_token stop)>;

// Why no device of this name's kind can be opened: the name has the form
// KIND://... and KIND is none this build has (loop://; rfc2217:// and
// socket:// where remote ports are built in). Empty for every other name,
// which is a device path.
std::string unknownKind(const std::string& name);

// Whether opening may take a while (a network connection), so that a
// reopen does not run in the window's thread.
bool opensSlowly(const std::string& path);

// The device a COM number means: TELMUR_COM<n>, else the platform's own
// name for that port; empty when there is none.
std::string devicePath(int comNumber);

}  // namespace trmcom
