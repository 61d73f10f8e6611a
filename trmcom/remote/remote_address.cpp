// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_address.h"

#include <charconv>

namespace trmcom {
namespace {

constexpr std::string_view rfc2217Scheme = "rfc2217://";
constexpr std::string_view rawScheme = "socket://";

// Accepts 1 to 65535 in plain digits: "0" and "080" fail on the leading zero, "80x" because
// parsing stops before the end, "65536" on the range. connectTo() relies on this when it passes
// the port to std::stoi.
bool isPortNumber(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && text.front() != '0' && error == std::errc() && end == text.data() + text.size()
           && value <= 65535;
}

Outcome badAddress(std::string_view name, int field, std::string_view text = {})
{
    Outcome why = outcomeOf(COM_BAD_ADDRESS);
    why.device = name;
    why.field = field;
    why.fieldText = text;
    return why;
}

}  // namespace

bool isRemoteDeviceName(std::string_view name)
{
    return name.starts_with(rfc2217Scheme) || name.starts_with(rawScheme);
}

// Cuts the name from left to right and reports the first part found wrong. An unknown scheme is
// reported as a host error with the whole name as its text.
std::variant<RemoteAddress, Outcome> parseRemoteAddress(std::string_view name)
{
    RemoteAddress address;
    std::string_view rest;
    if (name.starts_with(rfc2217Scheme)) {
        rest = name.substr(rfc2217Scheme.size());
    } else if (name.starts_with(rawScheme)) {
        address.kind = RemoteAddress::Kind::RawTcp;
        rest = name.substr(rawScheme.size());
    } else {
        return badAddress(name, COM_FIELD_ADDRESS_HOST, name);
    }
    std::string_view host;
    std::string_view afterHost;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return badAddress(name, COM_FIELD_ADDRESS_BRACKET, rest);
        // For "[::1]:4001" the bracket closes at index 4, so host is "::1" and afterHost is
        // ":4001".
        host = rest.substr(1, close - 1);
        afterHost = rest.substr(close + 1);
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        // afterHost keeps its colon, so an empty one means that no port was given. The search from
        // index 1 then finds a second colon, which refuses an IPv6 address without brackets.
        afterHost = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
        if (afterHost.find(':', 1) != std::string_view::npos)
            return badAddress(name, COM_FIELD_ADDRESS_COLONS, rest);
    }
    if (host.empty())
        return badAddress(name, COM_FIELD_ADDRESS_HOST);
    // Also catches text between the closing bracket and the colon, as in "[::1]x:4001".
    if (!afterHost.starts_with(':'))
        return badAddress(name, COM_FIELD_ADDRESS_PORT, afterHost);
    const auto port = afterHost.substr(1);
    if (!isPortNumber(port))
        return badAddress(name, COM_FIELD_ADDRESS_NUMBER, port);
    address.host = host;
    address.port = port;
    return address;
}

}  // namespace trmcom
