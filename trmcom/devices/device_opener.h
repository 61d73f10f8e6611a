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

// An open device, and the outcome: COM_OPEN with the settings asked, those
// in force and a note on the line, or why there is no device.
struct OpenResult {
    std::unique_ptr<Device> device;  // null on failure
    Outcome outcome;
};

inline OpenResult openFailed(Outcome why) { return {nullptr, std::move(why)}; }
OpenResult opened(std::unique_ptr<Device> device, const LineSettings& asked, const LineSettings& inForce,
                  int note = 0);

// The driver took none of the settings asked: field names the one where known.
Outcome refusedSetting(const LineSettings& asked, int field, int systemError = 0, std::string detail = {});
// The driver or server took other settings than those asked.
Outcome notApplied(const LineSettings& asked, const LineSettings& inForce);

// Whether nothing of that name is there: the remedy is choosing another device.
bool isNoSuchDevice(const Outcome& outcome);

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
// socket:// where remote ports are built in): COM_UNKNOWN_KIND or
// COM_LOOP_TAKES_NOTHING. COM_NOTHING for every other name, which is a device path.
Outcome unknownKind(const std::string& name);

// Whether opening may take a while (a network connection), so that a
// reopen does not run in the window's thread.
bool opensSlowly(const std::string& path);

// The device a COM number means: TELMUR_COM<n>, else the platform's own
// name for that port; empty when there is none.
std::string devicePath(int comNumber);

}  // namespace trmcom
