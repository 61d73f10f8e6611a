// SPDX-License-Identifier: GPL-3.0-or-later
#include "outcome.h"

#include <algorithm>
#include <cstring>

namespace trmcom {
namespace {

// Zero-terminated, never cutting a UTF-8 sequence in two.
template <std::size_t N> void put(const std::string& text, char (&into)[N])
{
    // One place is kept for the terminator, so an array of 8 takes at most 7 bytes.
    std::size_t length = std::min(text.size(), N - 1);
    // text[length] is the first byte left out; if it continues a sequence, the cut moves back to
    // the lead byte. With N = 4, "abé" (4 bytes) starts at length 3, steps to 2 and gives "ab". A
    // text that fits skips the loop.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(into, text.data(), length);
    into[length] = '\0';
}

// Without settings the numbers stay zero and the parity reads 'N', not a zero byte.
ComOutcomeLine lineOf(const std::optional<LineSettings>& settings)
{
    ComOutcomeLine line{};
    line.parity = 'N';
    if (!settings)
        return line;
    line.baud = static_cast<std::int32_t>(settings->baud);
    line.dataBits = settings->dataBits;
    line.parity = settings->parity;
    put(stopBitsText(settings->stopBits), line.stopBits);
    return line;
}

}  // namespace

void copyOutcome(const Outcome& o, ComOutcome& into)
{
    // Cleared first, since put() writes no further than its terminator and would leave older text
    // behind it.
    into = ComOutcome{};
    into.code = o.code;
    into.comNumber = o.comNumber;
    into.source = o.source;
    into.note = o.note;
    into.cause = o.cause;
    into.field = o.field;
    into.flags = o.flags;
    into.systemError = o.systemError;
    into.seconds = o.seconds;
    into.netPort = o.netPort;
    into.line = o.line;
    // The first holder's pid, or 0 without one; the whole list follows in the holders text.
    into.pid = o.holders.empty() ? 0 : static_cast<std::int32_t>(o.holders.front().pid);
    into.asked = lineOf(o.asked);
    into.settings = lineOf(o.settings);
    put(o.device, into.device);
    put(o.description, into.description);
    put(o.detail, into.detail);
    put(o.mode, into.mode);
    put(o.fieldText, into.fieldText);
    put(o.host, into.host);
    put(o.group, into.group);
    put(o.owner, into.owner);
    std::string holders;
    for (const Holder& holder : o.holders)
        holders.append(holder.program).append("\t").append(std::to_string(holder.pid)).append("\n");
    put(holders, into.holders);
    put(o.lockFile, into.lockFile);
    std::string adapters;
    for (const auto& [device, description] : o.adapters)
        adapters.append(device).append("\t").append(description).append("\n");
    put(adapters, into.adapters);
}

}  // namespace trmcom
