// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#ifndef TELMUR_CHECKS_DISPLAY

// Windows and macOS always have their one display.
QString unreachableDisplay()
{
    return {};
}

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

bool reachesX()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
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
        socket >= 0
        && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0)
        ::close(socket);
    return reached;
}

}  // namespace

QString unreachableDisplay()
{
    for (const QByteArray& platform : platformsQtTries()) {
        const QByteArray name = platform.trimmed().split(':').first();
        if (name == "xcb" && reachesX())
            return {};
        if (name == "wayland" && reachesWayland())
            return {};
        if (name != "xcb" && name != "wayland")
            return {};  // offscreen, vnc and the like: Qt needs no display for them
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral(
                   "telmur-terminal: cannot reach the X display '%1' that DISPLAY names; "
                   "set DISPLAY (or WAYLAND_DISPLAY) to a running display\n")
            .arg(qEnvironmentVariable("DISPLAY"));
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral(
                   "telmur-terminal: cannot reach the Wayland display '%1' that "
                   "WAYLAND_DISPLAY names; set WAYLAND_DISPLAY (or DISPLAY) to a running display\n")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QStringLiteral("telmur-terminal: no display to show the window on; set DISPLAY (X11) or "
                          "WAYLAND_DISPLAY (Wayland), e.g. by logging in with ssh -X\n");
}

#endif
