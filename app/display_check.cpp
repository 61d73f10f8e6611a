// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <QCoreApplication>

#ifndef TELMUR_CHECKS_DISPLAY

// Windows and macOS always have their one display.
DisplayCheck::DisplayCheck() = default;
DisplayCheck::~DisplayCheck() = default;
void DisplayCheck::release() {}

#else

#include <QByteArray>
#include <QList>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>

namespace {

// The platforms Qt tries, in the way it picks them: QT_QPA_PLATFORM, else
// X11, or Wayland first in a Wayland session.
QList<QByteArray> platformsQtTries()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen.split(';');
    if (qgetenv("XDG_SESSION_TYPE") == "wayland")
        return {"wayland", "xcb"};
    return {"xcb"};
}

// The open connection to the X display, or null when there is none.
xcb_connection_t* connectToX()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0)
        return connection;
    xcb_disconnect(connection);
    return nullptr;
}

bool reachesWayland()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QByteArray path = name.startsWith('/') ? name : qgetenv("XDG_RUNTIME_DIR") + '/' + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool reached =
        socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0)
        ::close(socket);
    return reached;
}

// Why no display can be reached, in one line.
QString whyUnreachable()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return QCoreApplication::translate(
                   "CommandLine", "telmur-terminal: cannot reach the X display '%1' that DISPLAY names; "
                                  "set DISPLAY (or WAYLAND_DISPLAY) to a running display\n")
            .arg(qEnvironmentVariable("DISPLAY"));
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QCoreApplication::translate(
                   "CommandLine",
                   "telmur-terminal: cannot reach the Wayland display '%1' that "
                   "WAYLAND_DISPLAY names; set WAYLAND_DISPLAY (or DISPLAY) to a running display\n")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QCoreApplication::translate(
        "CommandLine", "telmur-terminal: no display to show the window on; set DISPLAY (X11) or "
                       "WAYLAND_DISPLAY (Wayland), e.g. by logging in with ssh -X\n");
}

}  // namespace

DisplayCheck::DisplayCheck()
{
    for (const QByteArray& platform : platformsQtTries()) {
        const QByteArray name = platform.trimmed().split(':').first();
        if (name == "xcb")
            x_ = connectToX();
        if (x_)
            return;
        if (name == "wayland" && reachesWayland())
            return;
        if (name != "xcb" && name != "wayland")
            return;  // offscreen, vnc and the like: Qt needs no display for them
    }
    unreachable_ = whyUnreachable();
}

DisplayCheck::~DisplayCheck() { release(); }

void DisplayCheck::release()
{
    if (x_)
        xcb_disconnect(x_);
    x_ = nullptr;
}

#endif
