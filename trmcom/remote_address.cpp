// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_address.h"

#include <charconv>

namespace trmcom {
namespace {

constexpr std::string_view rfc2217Scheme = "rfc2217://";
constexpr std::string_view rawScheme = "socket://";

// The whole text must be digits. "4001x" stops short of the end, "70000" is over the range, and a
// longer number fails in from_chars. Refusing a leading zero also rules out port 0.
bool isPortNumber(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && text.front() != '0' && error == std::errc() && end == text.data() + text.size()
           && value <= 65535;
}

}  // namespace

// Looks at the scheme only, in lower case; parseRemoteAddress() may still refuse the rest.
bool isRemoteDeviceName(std::string_view name)
{
    return name.starts_with(rfc2217Scheme) || name.starts_with(rawScheme);
}

// Gives either the address or a sentence saying what is wrong with it.
std::variant<RemoteAddress, std::string> parseRemoteAddress(std::string_view name)
{
    RemoteAddress address;
    std::string_view rest;
    if (name.starts_with(rfc2217Scheme)) {
        rest = name.substr(rfc2217Scheme.size());
    } else if (name.starts_with(rawScheme)) {
        address.kind = RemoteAddress::Kind::RawTcp;
        rest = name.substr(rawScheme.size());
    } else {
        return "\"" + std::string(name) + "\" is not a network address";
    }
    // What precedes rest is the scheme, so the example repeats the one that was given.
    const std::string example = std::string(name.substr(0, name.size() - rest.size())) + "HOST:PORT, such as "
                                + std::string(name.substr(0, name.size() - rest.size()))
                                + "192.168.1.20:4001";

    std::string_view host;
    std::string_view afterHost;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return "the address \"" + std::string(name) + "\" opens a \"[\" but never closes it";
        // "[::1]:4001" gives the host "::1" and leaves ":4001".
        host = rest.substr(1, close - 1);
        afterHost = rest.substr(close + 1);
    } else {
        const auto colon = rest.find(':');
        // Without a colon the position is npos, so all of rest becomes the host and the missing
        // port is reported below.
        host = rest.substr(0, colon);
        afterHost = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
        // The search starts at 1 to skip the colon that afterHost itself begins with.
        if (afterHost.find(':', 1) != std::string_view::npos)
            return "the address \"" + std::string(name)
                   + "\" has more than one \":\". Put an IPv6 address in brackets: [::1]:4001";
    }
    if (host.empty())
        return "the address \"" + std::string(name) + "\" names no host. Write " + example;
    // This also catches text between the closing bracket and the colon, as in "[::1]x:4001".
    if (!afterHost.starts_with(':'))
        return "the address \"" + std::string(name) + "\" has no port. Write " + example;
    const auto port = afterHost.substr(1);
    if (!isPortNumber(port))
        return "the port \"" + std::string(port) + "\" in \"" + std::string(name)
               + "\" is not a number from 1 to 65535";
    address.host = host;
    address.port = port;
    return address;
}

}  // namespace trmcom
