// SPDX-License-Identifier: GPL-3.0-or-later
// A library that serves bytes from memory, so the window's own cost is
// measured without a device in the way.
#include "TRMCOMdec.h"

#include <QByteArray>
#include <cstring>

namespace feed {
QByteArray pending;
qsizetype next = 0;
}  // namespace feed

extern "C" {
std::int32_t OPENCOM(const char*) { return 2; }
std::int32_t CLOSECOM() { return 0; }
std::int32_t TIMEOUTS(std::int32_t) { return 0; }
std::int32_t INBUFFER() { return feed::next < feed::pending.size() ? 1 : 0; }
std::int32_t READBYTE() { return static_cast<unsigned char>(feed::pending[feed::next++]); }
std::int32_t SENDBYTE(std::int32_t) { return 1; }
std::int32_t SENDBYTES(const unsigned char*, std::int32_t count) { return count; }
std::int32_t OUTQUEUE() { return 0; }
std::int32_t DTR(std::int32_t) { return 1; }
std::int32_t RTS(std::int32_t) { return 1; }
std::int32_t TXD(std::int32_t) { return 1; }
std::int32_t CTS() { return 0; }
std::int32_t DSR() { return 0; }
std::int32_t RI() { return 0; }
std::int32_t DCD() { return 0; }
std::int32_t DELAY(double) { return 0; }
std::int32_t COMINFO(char* text, std::int32_t size)
{
    if (text && size > 0)
        std::strncpy(text, "in-memory feed", static_cast<size_t>(size));
    return 1;
}
std::int32_t COMOUTCOME(std::int32_t about, ComOutcome* outcome)
{
    // A feed keeps no COM numbers, as a build without a port list.
    if (about == COM_ABOUT_ASSIGNMENT) {
        if (outcome) {
            *outcome = ComOutcome{};
            outcome->code = COM_NUMBERS_NOT_KEPT_BY_BUILD;
        }
        return COM_NUMBERS_NOT_KEPT_BY_BUILD;
    }
    if (about != COM_ABOUT_PORT)
        return COM_NOTHING;
    if (outcome) {
        *outcome = ComOutcome{};
        outcome->code = COM_OPEN;
        outcome->comNumber = 2;
        std::strncpy(outcome->device, "in-memory feed", sizeof outcome->device - 1);
    }
    return COM_OPEN;
}
// No ports to find: the feed stands in for COM2 whatever it is given.
std::int32_t LISTPORTS(char* text, std::int32_t size)
{
    if (text && size > 0)
        text[0] = '\0';
    return 0;
}
std::int32_t PORTCHANGES() { return 0; }
std::int32_t COMMEANING(std::int32_t, char* text, std::int32_t size)
{
    if (text && size > 0)
        std::strncpy(text, "in-memory feed", static_cast<size_t>(size));
    return 1;
}
std::int32_t ASSIGNCOM(std::int32_t, const char*) { return 0; }
std::int32_t ASSIGNINFO(char* text, std::int32_t size)
{
    if (text && size > 0)
        text[0] = '\0';
    return -1;
}
std::int32_t OVERRIDECOM(std::int32_t, const char*) { return 1; }
std::int32_t LOGTIMESTAMPS(const char*) { return 0; }
// Every byte fed arrived at the same moment, as one chunk.
std::int32_t RECEIVEDAT(std::int64_t* msSinceEpoch)
{
    if (feed::next == 0)
        return 0;
    if (msSinceEpoch)
        *msSinceEpoch = 1798111214123;
    return 1;
}
}
