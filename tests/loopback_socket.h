// SPDX-License-Identifier: GPL-3.0-or-later
// Sockets of the tests' own servers and probes: TCP on 127.0.0.1, at a port
// the system picks, so that tests running side by side never meet.
#pragma once

#include <QtGlobal>
#include <netinet/in.h>
#include <sys/socket.h>

inline sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A socket bound to 127.0.0.1 at a free port; port is set to that port.
inline int boundLoopbackSocket(quint16& port)
{
    const int bound = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return bound;
}
