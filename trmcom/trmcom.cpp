// SPDX-License-Identifier: GPL-3.0-or-later
// The library's exported functions: thin calls into its one port.
#include "TRMCOMdec.h"

#include "com_meaning.h"
#include "device_opener.h"
#include "port.h"
#include "receive_log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// One Port for the whole process, built on the first call to any function that needs it. The open
// state, outcome and queues behind the exported functions therefore all belong to this object.
trmcom::Port& port()
{
    static trmcom::Port thePort;
    return thePort;
}

// What the latest CHECKDEVICE found.
trmcom::Outcome& deviceCheck()
{
    static trmcom::Outcome theCheck;
    return theCheck;
}

trmcom::ReceiveLog& receiveLog()
{
    static trmcom::ReceiveLog theLog;
    return theLog;
}

// A second log, apart from receiveLog(): it is given the time and chunk of each read along with
// the byte, and the two are started, flushed and reported on separately.
trmcom::ReceiveLog& timestampedLog()
{
    static trmcom::ReceiveLog theLog(trmcom::ReceiveLog::Form::Timestamped);
    return theLog;
}

// The port's word, and each log's on a line of its own when one was asked for.
std::string report()
{
    std::string text = port().message();
    for (const std::string& note : {receiveLog().note(), timestampedLog().note()})
        if (!note.empty())
            text += "\n" + note;
    return text;
}

// Whether the COM numbers given are kept, as the file that keeps them says now.
trmcom::Outcome assignment()
{
    // With no catalogue there is nothing to ask, so the answer is the outcome for a build that
    // keeps no numbers. It is returned by value, which matters in COMOUTCOME.
    trmcom::PortCatalogue* catalogue = trmcom::portCatalogue();
    return catalogue ? catalogue->keeping() : trmcom::outcomeOf(COM_NUMBERS_NOT_KEPT_BY_BUILD);
}

std::int32_t asResult(bool done) { return done ? 1 : 0; }

// Zero-terminated, at most size bytes, never cutting a UTF-8 sequence in two.
void writeText(const std::string& message, char* text, std::int32_t size)
{
    if (!text || size <= 0)
        return;
    // One byte is held back for the terminator, so size 1 yields an empty string.
    auto length = std::min<std::size_t>(message.size(), static_cast<std::size_t>(size) - 1);
    // message[length] is the first byte left out. If it is a continuation byte (10xxxxxx) the cut
    // falls inside a character, and the length backs up to that character's first byte. With the
    // bytes 61 C3 A9 and size 3, length starts at 2, sees A9, drops to 1, sees C3 and stops: only
    // 61 is written. A message that fits skips the loop.
    while (length > 0 && length < message.size()
           && (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(text, message.data(), length);
    text[length] = '\0';
}

}  // namespace

extern "C" {

std::int32_t OPENCOM(const char* mode) { return port().open(mode); }
std::int32_t CLOSECOM()
{
    port().close();
    return 0;
}
std::int32_t TIMEOUTS(std::int32_t seconds)
{
    port().setSendTimeout(seconds);
    return 0;
}

std::int32_t INBUFFER()
{
    const int waiting = port().waiting();
    // The receive poll reads until nothing waits: the end of its tick.
    if (waiting == 0) {
        receiveLog().flush();
        timestampedLog().flush();
    }
    return waiting;
}

std::int32_t READBYTE()
{
    // A negative result is no byte: it goes to the caller as it is and reaches neither log.
    const int byte = port().readByte();
    if (byte < 0)
        return byte;
    receiveLog().add(static_cast<std::uint8_t>(byte));
    // The read time is fetched only while this log is on, and a byte without one is left out of
    // it.
    if (timestampedLog().isOn())
        if (const auto readAt = port().lastReadAt())
            timestampedLog().addTimed(static_cast<std::uint8_t>(byte), readAt->msSinceEpoch, readAt->chunk);
    return byte;
}

std::int32_t SENDBYTE(std::int32_t value)
{
    // Only the low eight bits go on the line; the cast keeps that defined for
    // negative values too.
    return asResult(port().sendByte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu)));
}

std::int32_t SENDBYTES(const unsigned char* bytes, std::int32_t count)
{
    // Nothing to send: the answer is 0 on an open port and -1 otherwise. The test must precede the
    // cast below, where a count of -1 would become an enormous length.
    if (!bytes || count <= 0)
        return port().state() == trmcom::Port::State::Open ? 0 : -1;
    return port().sendBytes(std::span(bytes, static_cast<std::size_t>(count)));
}

std::int32_t OUTQUEUE() { return port().outQueue(); }

std::int32_t DTR(std::int32_t on) { return asResult(port().setOutput(trmcom::OutputLine::Dtr, on != 0)); }
std::int32_t RTS(std::int32_t on) { return asResult(port().setOutput(trmcom::OutputLine::Rts, on != 0)); }
std::int32_t TXD(std::int32_t on) { return asResult(port().setBreak(on != 0)); }

std::int32_t CTS() { return port().modemLine(trmcom::ModemLine::Cts); }
std::int32_t DSR() { return port().modemLine(trmcom::ModemLine::Dsr); }
std::int32_t RI() { return port().modemLine(trmcom::ModemLine::Ri); }
std::int32_t DCD() { return port().modemLine(trmcom::ModemLine::Dcd); }

std::int32_t DELAY(double milliseconds)
{
    // Written as a negation so that NaN, for which every comparison is false, returns at once like
    // zero and negative values.
    if (!(milliseconds > 0))
        return 0;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
    return 0;
}

std::int32_t COMINFO(char* text, std::int32_t size)
{
    // The text is optional: with a null pointer or size 0 nothing is written, and the state is
    // still returned.
    writeText(report(), text, size);
    switch (port().state()) {
    case trmcom::Port::State::Open: return 1;
    case trmcom::Port::State::Closed: return 0;
    default: return -1;
    }
}

std::int32_t COMOUTCOME(std::int32_t about, ComOutcome* outcome)
{
    // Codes from COM_ABOUT_COM0 on stand for COM numbers: COM_ABOUT_COM0 + 3 asks about number 3.
    // They form a range, so they are handled before the switch.
    if (about >= COM_ABOUT_COM0 && about < COM_ABOUT_COM0 + trmcom::comNumbers) {
        const trmcom::Outcome meaning = trmcom::meaningOutcome(trmcom::meaningOf(about - COM_ABOUT_COM0));
        if (outcome)
            trmcom::copyOutcome(meaning, *outcome);
        return meaning.code;
    }
    // Points only at outcomes that outlive the switch. The assignment's outcome is a local of its
    // case, so that case copies and returns by itself; a pointer to it would dangle.
    const trmcom::Outcome* told = nullptr;
    switch (about) {
    case COM_ABOUT_PORT: told = &port().outcome(); break;
    case COM_ABOUT_REOPENING: told = &port().reopening(); break;
    case COM_ABOUT_LOG: told = &receiveLog().outcome(); break;
    case COM_ABOUT_TIMESTAMPED_LOG: told = &timestampedLog().outcome(); break;
    case COM_ABOUT_DEVICE_CHECK: told = &deviceCheck(); break;
    case COM_ABOUT_ASSIGNMENT: {
        const trmcom::Outcome keeping = assignment();
        if (outcome)
            trmcom::copyOutcome(keeping, *outcome);
        return keeping.code;
    }
    // An unknown subject leaves the caller's structure untouched.
    default: return -1;
    }
    if (outcome)
        trmcom::copyOutcome(*told, *outcome);
    return told->code;
}

std::int32_t LISTPORTS(char* text, std::int32_t size)
{
    const std::string list = trmcom::portListText();
    writeText(list, text, size);
    // The length of the whole list in bytes, not of what was written. A list of 300 bytes with
    // size 100 writes at most 99 and returns 300, so the caller can tell that it needs 301.
    return static_cast<std::int32_t>(std::min<std::size_t>(list.size(), INT32_MAX));
}

std::int32_t PORTCHANGES()
{
    // The mask keeps the count from turning negative when it wraps.
    trmcom::PortCatalogue* catalogue = trmcom::portCatalogue();
    // Only a change matters to the caller, so the count may wrap.
    return catalogue ? static_cast<std::int32_t>(catalogue->changes() & 0x7FFFFFFF) : 0;
}

std::int32_t COMMEANING(std::int32_t comNumber, char* text, std::int32_t size)
{
    const trmcom::Meaning meaning = trmcom::meaningOf(comNumber);
    writeText(trmcom::meaningText(meaning), text, size);
    // -2 means that nothing gives this number a meaning. Otherwise 1 or 0 says whether its device
    // is present, and -1 that this is not known, which is why present is tested before it is read.
    if (meaning.source == trmcom::Source::None)
        return -2;
    return meaning.present ? asResult(*meaning.present) : -1;
}

std::int32_t ASSIGNCOM(std::int32_t comNumber, const char* device)
{
    return static_cast<std::int32_t>(trmcom::assignCom(comNumber, device ? device : ""));
}

std::int32_t ASSIGNINFO(char* text, std::int32_t size)
{
    const trmcom::Outcome keeping = assignment();
    writeText(trmcom::keepingText(keeping), text, size);
    // Any other outcome gives -1, including the one assignment() makes up when there is no
    // catalogue.
    switch (keeping.code) {
    case COM_NUMBERS_KEPT: return 1;
    case COM_NUMBERS_NOT_KEPT: return 0;
    default: return -1;
    }
}

std::int32_t OVERRIDECOM(std::int32_t comNumber, const char* device)
{
    trmcom::setCommandLinePort(comNumber, device ? device : "");
    return 1;
}

std::int32_t CHECKDEVICE(const char* device, char* text, std::int32_t size)
{
    const std::string name = device ? device : "";
    // Stored before it is put into words, so that a later COMOUTCOME with COM_ABOUT_DEVICE_CHECK
    // tells of this same check. The next call overwrites it.
    deviceCheck() = trmcom::unknownKind(name);
    const trmcom::Outcome& kind = deviceCheck();
    // An empty name has its own words, whatever the outcome says. The result rests on this full
    // text, so a short or null buffer does not change it.
    const std::string why = name.empty() ? "no device named" : kind.failed() ? trmcom::failureText(kind) : "";
    writeText(why, text, size);
    return asResult(why.empty());
}

std::int32_t LOGFILE(const char* path) { return asResult(receiveLog().start(path ? path : "")); }

std::int32_t LOGTIMESTAMPS(const char* path) { return asResult(timestampedLog().start(path ? path : "")); }

std::int32_t RECEIVEDAT(std::int64_t* msSinceEpoch)
{
    // Without a read time the result is 0 and the caller's variable keeps its value. A null
    // pointer is allowed, to ask only whether there is a time.
    const auto readAt = port().lastReadAt();
    if (!readAt)
        return 0;
    if (msSinceEpoch)
        *msSinceEpoch = readAt->msSinceEpoch;
    return 1;
}
}
