// SPDX-License-Identifier: GPL-3.0-or-later
// A port served over the network, named as rfc2217://HOST:PORT (Telnet
// with the serial-port option) or socket://HOST:PORT (bytes only); an IPv6
// address goes in brackets: rfc2217://[::1]:4001.
#pragma once

#include "outcome.h"

#include <string>
#include <string_view>
#include <variant>

namespace trmcom {

struct RemoteAddress {
    enum class Kind { Rfc2217, RawTcp };
    Kind kind = Kind::Rfc2217;
    std::string host;
    std::string port;

    friend bool operator==(const RemoteAddress&, const RemoteAddress&) = default;
};

bool isRemoteDeviceName(std::string_view name);

// The address, or why the name is not one: COM_BAD_ADDRESS, its field the
// part found wrong.
std::variant<RemoteAddress, Outcome> parseRemoteAddress(std::string_view name);

}  // namespace trmcom
