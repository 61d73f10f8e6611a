// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_trmcom.h"

#include "TRMCOMdec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fake {

// Stands in for the serial-port library in tests: the exported C functions take their answers from
// one shared Library object and write their calls into its log instead of touching a port. A test
// sets results, queued bytes and hooks in that object, runs the code under test, then reads the
// log back. Opening and closing also change the shared state, which later status and outcome
// queries report. Since the object outlives a single test, reset() has to run between tests that
// must not see each other's settings.
Library& library()
{
    static Library theLibrary;
    return theLibrary;
}

// Assigns a fresh Library over the old one, so hooks, queued bytes and the call log go together,
// while references from library() stay valid.
void reset() { library() = Library{}; }

ComOutcome outcome(int code, int comNumber, const char* device)
{
    ComOutcome made{};
    made.code = code;
    made.comNumber = comNumber;
    // Copies at most one byte less than the field holds; the zeroed struct supplies the
    // terminator, even for a device name that is too long.
    std::strncpy(made.device, device, sizeof made.device - 1);
    made.asked = {9600, 8, 'N', "1"};
    made.settings = made.asked;
    return made;
}

// Filters by the start of each logged text, so a test can compare the remaining sequence exactly,
// however often the status was polled.
QStringList callsWithoutPolling()
{
    QStringList kept;
    for (const QString& call : library().calls)
        if (!call.startsWith("INBUFFER") && !call.startsWith("READBYTE") && !call.startsWith("COMINFO")
            && !call.startsWith("CTS") && !call.startsWith("DSR") && !call.startsWith("RI(")
            && !call.startsWith("DCD") && !call.startsWith("OUTQUEUE") && !call.startsWith("RECEIVEDAT")
            && !call.startsWith("COMOUTCOME"))
            kept << call;
    return kept;
}

namespace {

void log(const QString& call) { library().calls << call; }

// Polling calls reach the log only while logPolling is set; otherwise their number, which depends
// on timing, would swell it.
void logPoll(const QString& call)
{
    if (library().logPolling)
        log(call);
}

}  // namespace
}  // namespace fake

using fake::library;

extern "C" {

std::int32_t OPENCOM(const char* mode)
{
    fake::log(QStringLiteral("OPENCOM(%1)").arg(QString::fromLatin1(mode)));
    library().state = library().openResult > 0 ? 1 : -1;
    // Until READBYTE hands out a byte after this open, RECEIVEDAT has no time to report.
    library().byteGiven = false;
    ComOutcome made = library().openResult > 0 ? library().opened : library().failure;
    // The number in the mode text replaces the one in the prepared outcome: "COM3:..." gives 3,
    // and a text without a leading COM number gives -1.
    if (std::sscanf(mode, "COM%d", &made.comNumber) != 1)
        made.comNumber = -1;
    library().outcomes[COM_ABOUT_PORT] = made;
    return library().openResult;
}

std::int32_t CLOSECOM()
{
    fake::log("CLOSECOM()");
    library().state = 0;
    // Read before the entry is overwritten, so the closed outcome still names the port that was
    // opened.
    const int comNumber = library().outcomes[COM_ABOUT_PORT].comNumber;
    library().outcomes[COM_ABOUT_PORT] = fake::outcome(COM_CLOSED, comNumber, library().opened.device);
    return 0;
}

std::int32_t TIMEOUTS(std::int32_t value)
{
    fake::log(QStringLiteral("TIMEOUTS(%1)").arg(value));
    return 0;
}

std::int32_t INBUFFER()
{
    fake::logPoll("INBUFFER()");
    // The hook runs before the queue is looked at, so bytes it adds count in this very answer. The
    // answer is 1 for a non-empty queue, not the number of bytes.
    if (library().beforeInBuffer)
        library().beforeInBuffer();
    return library().received.empty() ? 0 : 1;
}

std::int32_t READBYTE()
{
    fake::logPoll("READBYTE()");
    if (library().received.empty())
        return -1;
    const int byte = library().received.front();
    library().received.pop_front();
    library().byteGiven = true;
    return byte;
}

std::int32_t SENDBYTE(std::int32_t value)
{
    fake::log(QStringLiteral("SENDBYTE(%1)").arg(value));
    return 1;
}

std::int32_t SENDBYTES(const unsigned char* bytes, std::int32_t count)
{
    // Runs first, so the hook can still change whether this send fails or how much it takes.
    if (library().duringSendBytes)
        library().duringSendBytes();
    if (library().sendBytesFail) {
        fake::log(QStringLiteral("SENDBYTES(%1 bytes) = -1").arg(count));
        return -1;
    }
    // Allows a partial send: with count 5 and sendBytesTake 3, the first three values are logged
    // and 3 is returned, leaving the caller to send the rest.
    const std::int32_t taken = std::min(count, library().sendBytesTake);
    QStringList values;
    for (std::int32_t i = 0; i < taken; ++i)
        values << QString::number(bytes[i]);
    fake::log(QStringLiteral("SENDBYTES(%1)").arg(values.join(u' ')));
    return taken;
}

std::int32_t OUTQUEUE()
{
    fake::logPoll("OUTQUEUE()");
    return library().outQueue;
}

std::int32_t DTR(std::int32_t on)
{
    fake::log(QStringLiteral("DTR(%1)").arg(on));
    return 1;
}
std::int32_t RTS(std::int32_t on)
{
    fake::log(QStringLiteral("RTS(%1)").arg(on));
    return 1;
}
std::int32_t TXD(std::int32_t on)
{
    fake::log(QStringLiteral("TXD(%1)").arg(on));
    return 1;
}

std::int32_t CTS()
{
    fake::logPoll("CTS()");
    return library().cts;
}
std::int32_t DSR()
{
    fake::logPoll("DSR()");
    return library().dsr;
}
std::int32_t RI()
{
    fake::logPoll("RI()");
    return library().ri;
}
std::int32_t DCD()
{
    fake::logPoll("DCD()");
    return library().dcd;
}

// Records the wait and returns at once, so tests of the sequences stay fast.
std::int32_t DELAY(double milliseconds)
{
    fake::log(QStringLiteral("DELAY(%1)").arg(milliseconds, 0, 'f', 1));
    // Called after the wait is logged, so whatever the hook causes appears behind it in the log.
    if (library().duringDelay)
        library().duringDelay();
    return 0;
}

std::int32_t COMINFO(char* text, std::int32_t size)
{
    fake::logPoll("COMINFO()");
    if (text && size > 0) {
        std::strncpy(text, library().word.c_str(), static_cast<size_t>(size) - 1);
        text[size - 1] = '\0';
    }
    return library().state;
}

std::int32_t COMOUTCOME(std::int32_t about, ComOutcome* outcome)
{
    if (about == COM_ABOUT_ASSIGNMENT) {
        if (outcome)
            *outcome = library().keeping;
        return library().keeping.code;
    }
    // What a COM number means is not logged, as LISTPORTS and COMMEANING are not.
    const bool comNumber = about >= COM_ABOUT_COM0 && about < COM_ABOUT_COM0 + 8;
    if (!comNumber)
        fake::logPoll(QStringLiteral("COMOUTCOME(%1)").arg(about));
    // An unknown subject returns -1 and leaves the caller's struct untouched.
    if ((about < COM_ABOUT_PORT || about > COM_ABOUT_DEVICE_CHECK) && !comNumber)
        return -1;
    // Looks up with find, so asking adds no entry. An unscripted COM number gets a made-up answer:
    // COM_ABOUT_COM0 + 3 yields COM_NO_DEVICE_OF_ITS_OWN with comNumber 3 and an empty device.
    const auto told = library().outcomes.find(about);
    const ComOutcome given = told != library().outcomes.end() ? told->second
                             : comNumber ? fake::outcome(COM_NO_DEVICE_OF_ITS_OWN, about - COM_ABOUT_COM0, "")
                                         : ComOutcome{};
    if (outcome)
        *outcome = given;
    return given.code;
}

std::int32_t LISTPORTS(char* text, std::int32_t size)
{
    if (text && size > 0) {
        std::strncpy(text, library().ports.c_str(), static_cast<size_t>(size) - 1);
        text[size - 1] = '\0';
    }
    // Returns the full length even when the copy was cut. For 5000 bytes and a 4096-byte buffer,
    // 4095 are copied and 5000 returned, which tells the caller to ask again with more room.
    return static_cast<std::int32_t>(library().ports.size());
}

std::int32_t PORTCHANGES() { return library().portChanges; }

// Returns the meaning's code, not a length, so a cut text can't be noticed from the result.
// Numbers without an entry get -2.
std::int32_t COMMEANING(std::int32_t comNumber, char* text, std::int32_t size)
{
    const auto found = library().meanings.find(comNumber);
    const std::pair<int, std::string> meaning =
        found != library().meanings.end()
            ? found->second
            : std::pair<int, std::string>{-2, "COM" + std::to_string(comNumber) + ": no device of its own"};
    if (text && size > 0) {
        std::strncpy(text, meaning.second.c_str(), static_cast<size_t>(size) - 1);
        text[size - 1] = '\0';
    }
    return meaning.first;
}

std::int32_t ASSIGNCOM(std::int32_t comNumber, const char* device)
{
    // Only logged: neither meanings nor keeping changes, so a test sets those itself. A null
    // device is logged as an empty one.
    fake::log(QStringLiteral("ASSIGNCOM(%1,%2)").arg(comNumber).arg(QString::fromUtf8(device ? device : "")));
    return library().assignResult;
}

std::int32_t ASSIGNINFO(char* text, std::int32_t size)
{
    // The window words the outcome itself; this text is only there to be seen.
    if (text && size > 0) {
        std::strncpy(text, "ASSIGNINFO", static_cast<size_t>(size) - 1);
        text[size - 1] = '\0';
    }
    // Derived from the same keeping outcome that COMOUTCOME gives for COM_ABOUT_ASSIGNMENT, so
    // both answers agree.
    switch (library().keeping.code) {
    case COM_NUMBERS_KEPT: return 1;
    case COM_NUMBERS_NOT_KEPT: return 0;
    default: return -1;
    }
}

std::int32_t OVERRIDECOM(std::int32_t comNumber, const char* device)
{
    fake::log(
        QStringLiteral("OVERRIDECOM(%1,%2)").arg(comNumber).arg(QString::fromUtf8(device ? device : "")));
    return 1;
}

std::int32_t CHECKDEVICE(const char* device, char* text, std::int32_t size)
{
    fake::log(QStringLiteral("CHECKDEVICE(%1)").arg(QString::fromUtf8(device ? device : "")));
    if (text && size > 0)
        text[0] = '\0';
    return 1;
}

std::int32_t LOGFILE(const char* path)
{
    // Paths are decoded in the local 8-bit encoding, unlike device names, which are read as UTF-8.
    fake::log(QStringLiteral("LOGFILE(%1)").arg(QString::fromLocal8Bit(path ? path : "")));
    return library().logResult;
}

std::int32_t LOGTIMESTAMPS(const char* path)
{
    fake::log(QStringLiteral("LOGTIMESTAMPS(%1)").arg(QString::fromLocal8Bit(path ? path : "")));
    return library().logResult;
}

std::int32_t RECEIVEDAT(std::int64_t* msSinceEpoch)
{
    fake::logPoll(QStringLiteral("RECEIVEDAT()"));
    // Without a byte since the last open, returns 0 and doesn't write the time.
    if (!library().byteGiven)
        return 0;
    if (msSinceEpoch)
        *msSinceEpoch = library().receivedAt;
    return 1;
}
}
