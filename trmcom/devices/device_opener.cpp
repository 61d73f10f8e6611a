// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_opener.h"

#include "loopback_device.h"
#ifdef TRMCOM_REMOTE_PORTS
#include "remote_address.h"
#include "remote_device.h"
#endif
#ifdef _WIN32
#include "win32_device.h"
#else
#include "posix_device.h"
#endif

#include <string_view>

namespace trmcom {
namespace {

// Turns a device name into an open device, or into an Outcome that says why there is none.
// openDevice lets unknownKind turn away schemes this build cannot open, then tries the loopback,
// then a remote device where those are built in, and hands what is left to the platform's opener
// as a path. The outcome builders between them are shared with the platform openers, so that
// failures carry the asked settings in one form.
constexpr std::string_view loopback = "loop://";

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "bogus://" of "bogus://x", spelt as a URL's scheme is; empty for a name
// without one. One letter before ":" is a Windows drive, not a scheme.
std::string_view schemeOf(std::string_view name)
{
    const std::size_t end = name.find("://");
    if (end == std::string_view::npos || end < 2 || !isLetter(name.front()))
        return {};
    for (char c : name.substr(0, end))
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    return name.substr(0, end + 3);
}

}  // namespace

OpenResult opened(std::unique_ptr<Device> device, const LineSettings& asked, const LineSettings& inForce,
                  int note)
{
    Outcome outcome = outcomeOf(COM_OPEN);
    outcome.asked = asked;
    outcome.settings = inForce;
    outcome.note = note;
    return {std::move(device), std::move(outcome)};
}

Outcome refusedSetting(const LineSettings& asked, int field, int systemError, std::string detail)
{
    Outcome why = systemOutcome(COM_SETTING_REFUSED, systemError, std::move(detail));
    why.field = field;
    why.asked = asked;
    return why;
}

Outcome notApplied(const LineSettings& asked, const LineSettings& inForce)
{
    Outcome why = outcomeOf(COM_NOT_APPLIED);
    why.asked = asked;
    why.settings = inForce;
    return why;
}

bool isNoSuchDevice(const Outcome& outcome)
{
    return outcome.code == COM_NO_SUCH_DEVICE || outcome.code == COM_UNKNOWN_KIND
           || outcome.code == COM_LOOP_TAKES_NOTHING;
}

Outcome unknownKind(const std::string& name)
{
    const std::string_view scheme = schemeOf(name);
    if (scheme.empty() || name == loopback)
        return {};
    Outcome why = outcomeOf(scheme == loopback ? COM_LOOP_TAKES_NOTHING : COM_UNKNOWN_KIND);
    why.device = name;
    why.fieldText = scheme == loopback ? name.substr(loopback.size()) : std::string(scheme);
#ifdef TRMCOM_REMOTE_PORTS
    // A remote name has a scheme too, so it gets this far; the outcome filled in above is dropped
    // for it.
    if (isRemoteDeviceName(name))
        return {};
#endif
    return why;
}

OpenResult openDevice(const std::string& path, const LineSettings& settings, const std::stop_token& stop)
{
    if (Outcome why = unknownKind(path); why.failed())
        return openFailed(std::move(why));
    // There is no driver to refuse anything, so the settings asked are also those in force.
    if (path == loopback)
        return opened(std::make_unique<LoopbackDevice>(), settings, settings);
#ifdef TRMCOM_REMOTE_PORTS
    if (isRemoteDeviceName(path))
        return openRemoteDevice(path, settings, stop);
#else
    (void)stop;
#endif
#ifdef _WIN32
    return openWin32Device(path, settings);
#else
    return openPosixDevice(path, settings);
#endif
}

bool opensSlowly(const std::string& path)
{
#ifdef TRMCOM_REMOTE_PORTS
    return isRemoteDeviceName(path);
#else
    (void)path;
    return false;
#endif
}

}  // namespace trmcom
