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

constexpr std::string_view loopback = "loop://";

#if defined(TRMCOM_REMOTE_PORTS)
constexpr const char* kinds = "a device path, loop://, rfc2217://HOST:PORT or socket://HOST:PORT";
#elif defined(_WIN32)
constexpr const char* kinds = "a port such as COM12, or loop://";
#else
constexpr const char* kinds = "a device path or loop://";
#endif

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
    // The "://" stays on, so that the result compares directly with loopback. It is a view into
    // name and lives no longer than it does.
    return name.substr(0, end + 3);
}

}  // namespace

// The reason comes back without its final full stop, which openDevice adds.
std::string unknownKind(const std::string& name)
{
    const std::string_view scheme = schemeOf(name);
    if (scheme.empty() || name == loopback)
        return {};
    if (scheme == loopback)
        return "loop:// is the loopback plug and takes nothing after it";
#ifdef TRMCOM_REMOTE_PORTS
    if (isRemoteDeviceName(name))
        return {};
#endif
    return std::string(scheme) + " is not a kind of port this terminal opens; name " + kinds;
}

OpenResult openDevice(const std::string& path, const LineSettings& settings, const std::stop_token& stop)
{
    // Names of an unknown kind end here, before they could reach the platform's opener as a device
    // path; the final true sets noSuchDevice.
    if (std::string why = unknownKind(path); !why.empty())
        return {nullptr, {}, why + ".", true};
    // The loopback has no line to set up, so the settings are only described as being in force.
    if (path == loopback)
        return {std::make_unique<LoopbackDevice>(), describe(settings), {}};
#ifdef TRMCOM_REMOTE_PORTS
    // Only the remote opener is given the stop token; the openers below run without one.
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
    // The same test by which openDevice picks the remote opener, so the two must change together.
    return isRemoteDeviceName(path);
#else
    (void)path;
    return false;
#endif
}

}  // namespace trmcom
