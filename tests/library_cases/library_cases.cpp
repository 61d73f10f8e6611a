// SPDX-License-Identifier: GPL-3.0-or-later
// The library's table of cases, one program for every system: it calls only
// the exported functions, and the board's side of the line is a
// pseudo-terminal that far_end.py holds on Linux. Under Wine the same
// pseudo-terminal is COM7. The program asks the far end for what it needs
// with one line on stdout and reads the answer from stdin; each row's
// verdict goes to stderr.
#include "TRMCOMdec.h"
#include "far_end_client.h"
#include "system_helpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// What went wrong in the row that runs; empty when it passes.
std::vector<std::string> rowFaults;

// A failed check does not end its row: the text joins rowFaults and the row runs on, so a row can
// report several faults. The result is handed back for rows that must stop because later steps
// depend on it. The caller builds the message before the call, so an info() or ask() inside it
// runs even when the check passes.
bool check(bool holds, const std::string& what)
{
    if (!holds)
        rowFaults.push_back(what);
    return holds;
}

std::string info()
{
    char text[1024];
    COMINFO(text, sizeof text);
    return text;
}

// OPENCOM answers the COM number it opened, and 0 for the refusals tested below, so the number is
// compared rather than tested for non-zero. COMINFO's text goes into the fault, and the Wine
// differences are recognised by that text.
bool opens(const char* mode, int comNumber)
{
    const int opened = OPENCOM(mode);
    return check(opened == comNumber,
                 "OPENCOM(\"" + std::string(mode) + "\") gave " + std::to_string(opened) + ": " + info());
}

// What the library tells about the port (or a log), as data.
ComOutcome told(int about = COM_ABOUT_PORT)
{
    // Value-initialised, so a field that the call leaves alone does not hold leftover stack
    // contents.
    ComOutcome outcome{};
    COMOUTCOME(about, &outcome);
    return outcome;
}

// The outcome's fields a failed check shows, with COMINFO's English.
std::string shown(const ComOutcome& o)
{
    // wineSharing looks for the words "COMINFO says" followed by the port's description, so a
    // change to this wording has to be made there too.
    return "COMOUTCOME gave code " + std::to_string(o.code) + " cause " + std::to_string(o.cause) + " field "
           + std::to_string(o.field) + " COM" + std::to_string(o.comNumber) + " device \"" + o.device
           + "\" detail \"" + o.detail + "\"; COMINFO says \"" + info() + "\"";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Waits until at least one byte can be read but takes none, so the READBYTE after it still gets
// the first one. The deadline is looked at only after INBUFFER has answered 0.
bool waitForInput(int timeoutMs = 5000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (INBUFFER() == 0) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads as the window's poll does: every waiting byte, then a short pause.
Bytes readAll(std::size_t count, int timeoutMs = 10000)
{
    Bytes got;
    got.reserve(count);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The count and the deadline are tested only between bursts. The inner loop takes whatever is
    // waiting, so the result can be longer than count, and a caller that compares it with the
    // expected bytes also notices surplus ones that had already arrived.
    while (got.size() < count && Clock::now() < deadline) {
        while (INBUFFER() != 0)
            got += static_cast<char>(READBYTE());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return got;
}

// Where Wine's serial driver differs from Windows and Linux: why, and the
// faults that difference makes, each known by a part of its text. A row
// that fails under Wine in any other way fails.
struct WineDifference {
    const char* why;
    std::vector<std::string> faults;

    // Every fault found must contain one of the known parts; a single unknown fault makes the row
    // an ordinary failure. The test for an empty list is needed because all_of answers true for no
    // elements, which would mark a passing row as differing.
    bool explains(const std::vector<std::string>& found) const
    {
        auto known = [this](const std::string& fault) {
            for (const std::string& part : faults)
                if (fault.find(part) != std::string::npos)
                    return true;
            return false;
        };
        return !found.empty() && std::all_of(found.begin(), found.end(), known);
    }
};

// The text is matched in the fault that opens() records, which ends with COMINFO's words. The row
// returns after a failed open, so no further faults follow that would need a part of their own.
const WineDifference wineRates{
    "Wine sets a rate without a termios constant through the serial driver's custom divisor, which a "
    "pseudo-terminal has not; the line stays at 38400 baud and the library refuses it",
    {"the line reads back 38400 baud"}};
// The three parts belong to the three checks of refusesAPortAnotherProgramHolds that can fail when
// sharing is allowed: the open that should be refused, the outcome that should say busy, and the
// second holder that should get nothing.
const WineDifference wineSharing{
    "Wine does not keep a COM port to one handle as Windows does; a second CreateFile opens it too",
    {"opened a port another program holds", "COMINFO says \"COM7 = \\\\.\\COM7, 1200 baud, 8N1",
     "another program got the port this one holds"}};

struct SettingsRow {
    const char* name;
    const char* mode;
    unsigned baud;
    char parity;  // as the far end can tell it: E reads as N on a pseudo-terminal
    // The far end reports one flag for stop bits, so 1.5 is expected as true, just like 2.
    bool twoStopBits;
    // Left null, the row has to pass under Wine as it does elsewhere.
    const WineDifference* underWine = nullptr;
};

const SettingsRow settingsRows[] = {
    {"start-up settings 1200 7N2", "COM7:1200,N,7 ,2", 1200, 'N', true},
    {"9600 8N1", "COM7:9600,N,8,1", 9600, 'N', false},
    {"115200 with blanks", "COM7: 115200 ,n,8 , 2", 115200, 'N', true},
    {"odd parity 19200 8O1", "COM7:19200,O,8,1", 19200, 'O', false},
    {"mark parity 2400 7M1", "COM7:2400,M,7,1", 2400, 'M', false},
    {"space parity 4800 8s2", "COM7:4800,s,8,2", 4800, 'S', true},
    {"1.5 stop bits with 5 data bits", "COM7:4800,N,5,1.5", 4800, 'N', true},
    {"odd rate 1234 7E1", "COM7:1234,E,7,1", 1234, 'N', false, &wineRates},
    {"rate without a constant 250000", "COM7:250000,N,8,1", 250000, 'N', false, &wineRates},
};

// Opens the port with the row's mode string, then compares three views: what the far end reads
// from the line, what COMOUTCOME says was set, and what it says was asked for. Every mode string
// in the table names COM7, which is why 7 is fixed here.
void farEndReadsBackTheSettings(const SettingsRow& row)
{
    if (!opens(row.mode, 7))
        return;
    const FarEndLine line = farEndLine();
    check(line.baud == row.baud, "far end reads " + std::to_string(line.baud) + " baud");
    check(line.twoStopBits == row.twoStopBits, "far end reads the wrong stop bits");
    // Two flags tell the parities apart: O sets only the odd flag, S only the stick flag, M both
    // and N neither. For "COM7:2400,M,7,1" both must therefore read true.
    check(line.oddOrMark == (row.parity == 'O' || row.parity == 'M')
              && line.markOrSpace == (row.parity == 'M' || row.parity == 'S'),
          std::string("far end reads another parity than ") + row.parity);
    check(line.raw, "the line is not raw: echo, translation or flow control left on");
    const ComOutcome o = told();
    check(o.code == COM_OPEN && o.comNumber == 7 && o.settings.baud == static_cast<std::int32_t>(row.baud)
              && o.asked.baud == o.settings.baud && o.device == boardDevice(),
          shown(o));
}

// The next program finds the line as this one found it.
void closePutsBackTheLineFoundAtOpen()
{
    // The settings are taken as the far end's whole answer, before OPENCOM touches the line, so
    // any difference it can report counts.
    const std::string found = ask("settings");
    if (!opens("COM7:1200,N,7 ,2", 7))
        return;
    const std::string opened = ask("settings");
    // Without this check the row could pass for nothing: if OPENCOM had left the line alone, the
    // last comparison would hold even when CLOSECOM puts nothing back.
    check(opened != found, "OPENCOM changed nothing the far end can see: " + opened);
    CLOSECOM();
    const std::string after = ask("settings");
    check(after == found, "CLOSECOM left \"" + after + "\", OPENCOM found \"" + found + "\"");
}

void saysWhatAPseudoTerminalCannotDo()
{
    opens("COM7:1200,N,7,2", 7);
    // The first element is spelled out as a std::pair so that the list's type can be deduced; the
    // braced ones after it take that type. Each pair holds a name for the message and the function
    // to call.
    for (auto [name, line] : {std::pair{"CTS", &CTS}, {"DSR", &DSR}, {"RI", &RI}, {"DCD", &DCD}})
        check(line() == -1, std::string(name) + " does not answer -1 (cannot tell)");
    check(DTR(1) == 0, "DTR(1) reported as applied");
    check(RTS(1) == 0, "RTS(1) reported as applied");
    // The break is switched on and then off again, in that order, since && calls TXD(0) only after
    // TXD(1) has succeeded.
    check(TXD(1) == 1 && TXD(0) == 1, "break not applied");
}

void passesAll256ByteValuesBothWays()
{
    if (!opens("COM7:1200,N,8,1", 7))
        return;
    Bytes all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // The bytes that terminals like to interpret: XON, XOFF, CR, LF, NUL, 255.
    all += Bytes("\x11\x13\r\n\x00\xff", 6);
    farEndSends(all);
    check(readAll(all.size()) == all, "received bytes differ from those sent");
    bool sent = true;
    // SENDBYTE stands before the && so that it runs for every byte. With sent first, one failure
    // would skip all later bytes and the far end would be short of more than the one that failed.
    for (unsigned char byte : all)
        sent = SENDBYTE(byte) == 1 && sent;
    check(sent, "SENDBYTE failed");
    check(farEndReads(all.size()) == all, "the far end got other bytes");
    // Only the low eight bits count: -1 has them all set and goes out as 0xFF, and 0x141 loses its
    // 0x100 and goes out as 0x41.
    check(SENDBYTE(-1) == 1 && SENDBYTE(0x141) == 1, "SENDBYTE failed on a value beyond a byte");
    check(farEndReads(2) == Bytes("\xff\x41"), "only the low eight bits belong on the line");
}

void readsAFloodCompletely()
{
    if (!opens("COM7:115200,N,8,1", 7))
        return;
    const std::size_t size = 4u << 20;
    ask("flood " + std::to_string(size));
    const Bytes got = readAll(size, 120000);
    ask("flood-done");
    check(got.size() == size, "got " + std::to_string(got.size()) + " of " + std::to_string(size) + " bytes");
    // The pattern does not simply repeat every 256 bytes: byte 0 is 0x00, but byte 256 is 0x00 ^
    // 0x01 = 0x01. A lost or swapped block of 256 therefore shows, where a plain counter would
    // hide it.
    check(got == floodPattern(size), "the flood arrived changed");
}

void inBufferSeesBytesArrivingDuringAReadLoop()
{
    if (!opens("COM7:1200,N,8,1", 7))
        return;
    check(INBUFFER() == 0, "INBUFFER non-zero before anything arrived");
    farEndSends("a");
    check(waitForInput(), "INBUFFER never saw the first byte");
    check(READBYTE() == 'a', "READBYTE did not give the first byte");
    check(INBUFFER() == 0, "INBUFFER non-zero after the one byte was read");
    // More arrives while bytes read earlier still wait: none may be lost or
    // come out of order.
    farEndSends("bcd");
    check(waitForInput() && READBYTE() == 'b', "READBYTE did not give b");
    farEndSends("efg");
    // At this point c and d are still unread from the earlier send, and e, f and g join them, so
    // five bytes are due in exactly this order.
    check(readAll(5) == "cdefg", "bytes arriving during the read loop were lost or reordered");
    check(INBUFFER() == 0 && READBYTE() == -1, "READBYTE gave a byte that never came");
}

void sendByteGivesUpWhenTheFarEndStopsReading()
{
    if (!opens("COM7:115200,N,8,1", 7))
        return;
    TIMEOUTS(0);
    // A bound of 16 MiB, so the loop ends even if SENDBYTE never refuses; reaching it is itself
    // the fault reported below.
    const std::size_t most = 16u << 20;
    std::size_t sent = 0;
    // The byte that is refused is not counted, so sent is exactly the number of bytes SENDBYTE
    // answered 1 for, and the far end must find that many when it drains the line.
    while (sent < most && SENDBYTE(static_cast<int>(sent & 0xFF)) == 1)
        ++sent;
    if (!check(sent < most, "SENDBYTE never gave up on a full output queue"))
        return;
    // Every byte reported as sent is on the line, and the port goes on working.
    check(ask("drain") == "got " + std::to_string(sent), "bytes reported as sent were lost");
    check(SENDBYTE('x') == 1 && farEndReads(1) == "x", "SENDBYTE failed once there was room again");
}

// A block arrives as SENDBYTE would have sent it byte by byte, and what
// the driver still holds drains to nothing.
void sendBytesPutsABlockOnTheLine()
{
    if (!opens("COM7:115200,N,8,1", 7))
        return;
    Bytes all;
    for (int round = 0; round < 64; ++round)
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
    const auto* data = reinterpret_cast<const unsigned char*>(all.data());
    TIMEOUTS(2);
    // More than the line holds: the far end reads while the block goes out.
    int refused = 1;
    // The sender needs a thread of its own because farEndReads blocks this one until the far end
    // answers. While it runs, only the sender calls the library; this thread talks to the far end
    // and touches refused again only after join.
    std::thread sender([&] {
        std::size_t handed = 0;
        // SENDBYTES may take part of a block, so the loop offers the rest from where the last call
        // stopped. An answer of 0 or -1 ends it, and refused keeps that answer for the check after
        // the join.
        while (handed < all.size() && refused > 0) {
            refused = SENDBYTES(data + handed, static_cast<std::int32_t>(all.size() - handed));
            // Clamped to 0, since -1 converted to size_t would become a huge number and wreck the
            // count.
            handed += static_cast<std::size_t>(std::max(refused, 0));
        }
    });
    const Bytes got = farEndReads(all.size());
    sender.join();
    check(refused > 0, "SENDBYTES answered " + std::to_string(refused) + ": " + info());
    check(got == all, "the far end got other bytes");
    // The driver's queue may empty a little after the bytes are seen at the other end, so OUTQUEUE
    // gets up to five seconds to reach 0.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (OUTQUEUE() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    check(OUTQUEUE() == 0, "OUTQUEUE still " + std::to_string(OUTQUEUE()) + " once all arrived");
    check(SENDBYTES(data, 0) == 0, "SENDBYTES of nothing did not answer 0");
    CLOSECOM();
    check(SENDBYTES(data, 1) == -1 && OUTQUEUE() == 0, "SENDBYTES with no port open did not answer -1");
}

// With no room and no time to wait, a block is taken only in part, and
// every byte counted as handed reaches the line.
void sendBytesTakesWhatFitsWhenTheFarEndStopsReading()
{
    if (!opens("COM7:115200,N,8,1", 7))
        return;
    TIMEOUTS(0);
    const std::vector<unsigned char> block(1u << 16, 'z');
    std::size_t handed = 0;
    int n = 0;
    // The loop goes on only while a call takes the whole 65536 bytes, and adds only such calls to
    // handed. It stops at the first partial answer, at an error, or after 1024 calls, which is 64
    // MiB.
    for (int call = 0;
         call < 1024 && (n = SENDBYTES(block.data(), static_cast<std::int32_t>(block.size()))) == 65536;
         ++call)
        handed += 65536;
    // If the call limit ended the loop, n is still 65536 and fails here, as an error of -1 does.
    if (!check(n >= 0 && n < 65536, "SENDBYTES never took less than offered: " + std::to_string(n)))
        return;
    // The last, partial call is added separately. Two full calls and then one of 1000 give 131072
    // + 1000 = 132072 bytes, which the drain must match.
    handed += static_cast<std::size_t>(n);
    const std::string drained = ask("drain");
    check(drained == "got " + std::to_string(handed),
          "bytes counted as handed were lost: " + std::to_string(handed) + " handed, far end " + drained);
    check(SENDBYTES(block.data(), 1) == 1 && farEndReads(1) == "z",
          "SENDBYTES failed once there was room again");
}

void sendBytesSaysWhyOnceTheDeviceIsGone()
{
    if (!opens("COM7:1200,N,8,1", 7))
        return;
    ask("unplug");
    const unsigned char bytes[] = {1, 2, 3};
    // The loss need not show on the first call, so up to four are made, stopping at the first
    // negative answer.
    int n = 0;
    for (int call = 0; call < 4 && n >= 0; ++call)
        n = SENDBYTES(bytes, 3);
    check(n == -1, "SENDBYTES went on answering " + std::to_string(n) + " to a vanished device");
    const ComOutcome o = told();
    check(COMINFO(nullptr, 0) == -1 && o.code == COM_WENT_AWAY && o.cause > COM_WENT_AWAY && o.comNumber == 7,
          shown(o));
    // The rows after this one open COM7 again, so the device has to be back. No return may be
    // added between the unplug and this line.
    ask("plugin");
}

void refusesAPortAnotherProgramHolds()
{
    {
        // The inner block ends the other program's hold before the port is opened below. The two
        // halves then test both directions: this program refused while another holds the port, and
        // another refused while this one does.
        const OtherProgram other(boardDevice());
        if (!check(other.holds(), "the other program could not take the port"))
            return;
        check(OPENCOM("COM7:1200,N,8,1") == 0, "opened a port another program holds");
        const ComOutcome o = told();
        check(o.code == COM_BUSY && o.device == boardDevice(), shown(o));
    }
    opens("COM7:1200,N,8,1", 7);
    const OtherProgram second(boardDevice());
    check(!second.holds(), "another program got the port this one holds");
}

void explainsAPortThatIsNotThere()
{
    // Not the system's own COM8: a Wine prefix has a port of every number.
#ifdef _WIN32
    setVariable("TELMUR_COM8", "\\\\.\\TELMUR-NOTHING");
#else
    // The variable stays set for the rest of the run, so each row that sets a TELMUR_COM variable
    // uses a number no other row uses.
    setVariable("TELMUR_COM8", "/dev/telmur-nothing");
#endif
    check(OPENCOM("COM8:1200,N,8,1") == 0, "opened a port that is not there");
    check(COMINFO(nullptr, 0) == -1, "COMINFO does not report the failure");
    const ComOutcome o = told();
    // The outcome must say where the device name came from, here the environment, and carry the
    // system's own error number and text.
    check(o.code == COM_NO_SUCH_DEVICE && o.comNumber == 8 && o.source == COM_SOURCE_ENVIRONMENT
              && o.systemError != 0 && o.detail[0] != '\0',
          shown(o));
}

void followsTelmurComToAnotherDevice()
{
    // A bare COM name too: beyond COM9 only the device namespace names a port.
    setVariable("TELMUR_COM12", boardDevice() == "\\\\.\\COM7" ? "COM7" : boardDevice().c_str());
    if (!opens("COM12:9600,N,8,1", 12))
        return;
    check(farEndLine().baud == 9600, "the far end does not see 9600 baud");
    check(SENDBYTE('z') == 1 && farEndReads(1) == "z", "a byte did not reach the far end");
}

void overrideComWins()
{
    // As the command line's --port gives it, before TELMUR_COM<n>.
    setVariable("TELMUR_COM9", "loop://");
    OVERRIDECOM(9, boardDevice().c_str());
    const bool opened = opens("COM9:2400,N,8,1", 9);
    // Withdrawn before the early return, so the override cannot outlast the row whether or not the
    // open succeeded.
    OVERRIDECOM(9, nullptr);
    if (!opened)
        return;
    check(farEndLine().baud == 2400, "the far end does not see 2400 baud");
    check(SENDBYTE('o') == 1 && farEndReads(1) == "o", "a byte did not reach the far end");
}

void namesTheKindsOfPortItOpens()
{
    char text[512];
    for (const std::string& device : {std::string("loop://"), boardDevice(), std::string("C://ports/board")})
        check(CHECKDEVICE(device.c_str(), text, sizeof text) == 1,
              "CHECKDEVICE refuses " + device + ": " + text);
    // The call is a statement of its own so that text is filled before the next check reads it and
    // builds its message from it.
    const bool refused = CHECKDEVICE("bogus://x", text, sizeof text) == 0;
    check(refused && contains(text, "bogus:// is not a kind of port") && contains(text, "loop://"),
          "CHECKDEVICE(bogus://x) says \"" + std::string(text) + "\"");
    const ComOutcome checked = told(COM_ABOUT_DEVICE_CHECK);
    check(checked.code == COM_UNKNOWN_KIND && checked.fieldText == std::string("bogus://"), shown(checked));
    // A variable naming one is refused at Open with the same reason, not taken for a path.
    setVariable("TELMUR_COM11", "bogus://x");
    check(OPENCOM("COM11:1200,N,8,1") == 0, "OPENCOM opened TELMUR_COM11=bogus://x");
    const ComOutcome o = told();
    check(o.code == COM_UNKNOWN_KIND && o.fieldText == std::string("bogus://")
              && o.device == std::string("bogus://x"),
          shown(o));
}

void saysWhetherComNumbersAreKept()
{
    char text[2048];
#ifdef _WIN32
    // This build has no port list, so it keeps no COM numbers at all.
    const int kept = ASSIGNINFO(text, sizeof text);
    const ComOutcome o = told(COM_ABOUT_ASSIGNMENT);
    check(kept == -1 && o.code == COM_NUMBERS_NOT_KEPT_BY_BUILD,
          shown(o) + "; ASSIGNINFO gave " + std::to_string(kept) + ": " + text);
#else
    // A named pipe where the numbers are kept is someone else's; once it is
    // gone, they are kept in a new file there. far_end.py runs the driver in
    // a scratch folder.
    char here[1024];
    if (!check(getcwd(here, sizeof here) != nullptr, "no working folder"))
        return;
    const std::string config = std::string(here) + "/config home";
    const std::string path = config + "/telmur-terminal/ports.conf";
    // mkdir and mkfifo fail when the name already exists, so this row needs a folder in which it
    // has not run before.
    if (!check(mkdir(config.c_str(), 0700) == 0 && mkdir((config + "/telmur-terminal").c_str(), 0700) == 0
                   && mkfifo(path.c_str(), 0600) == 0,
               "cannot make " + path))
        return;
    setVariable("XDG_CONFIG_HOME", config.c_str());
    // ASSIGNINFO has three answers: 1 when the numbers are kept, 0 when something stands in the
    // way, and -1 in a build that keeps none.
    int kept = ASSIGNINFO(text, sizeof text);
    ComOutcome o = told(COM_ABOUT_ASSIGNMENT);
    check(kept == 0 && o.code == COM_NUMBERS_NOT_KEPT && o.cause == COM_FILE_NOT_REGULAR
              && o.field == COM_FILE_FIFO && o.device == path && contains(text, "is a named pipe"),
          shown(o) + "; ASSIGNINFO gave " + std::to_string(kept) + ": " + text);
    unlink(path.c_str());
    // The same question is asked again without any other call between, so the library must look at
    // the path anew and not repeat its earlier refusal.
    kept = ASSIGNINFO(text, sizeof text);
    o = told(COM_ABOUT_ASSIGNMENT);
    check(kept == 1 && o.code == COM_NUMBERS_KEPT && o.device == path,
          shown(o) + "; ASSIGNINFO gave " + std::to_string(kept) + ": " + text);
#endif
}

void logFileKeepsEveryByteRead()
{
    // A name as the system's fopen takes it; far_end.py runs the driver in a scratch folder.
    const char* path = "received.log";
    // A file left by an earlier run would otherwise be able to add its bytes to the comparison at
    // the end.
    std::remove(path);
    if (!check(LOGFILE(path) == 1, "LOGFILE could not open " + std::string(path))
        || !opens("COM7:9600,N,8,1", 7))
        return;
    const ComOutcome logging = told(COM_ABOUT_LOG);
    check(logging.code == COM_LOGGING && logging.device == std::string(path) && logging.comNumber == -1,
          shown(logging));
    Bytes all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    farEndSends(all);
    check(readAll(all.size()) == all, "received bytes differ from those sent");
    // Logging is stopped before the file is read back for the comparison below.
    check(LOGFILE(nullptr) == 0, "LOGFILE(nullptr) does not stop logging");
    check(told(COM_ABOUT_LOG).code == COM_NOTHING, shown(told(COM_ABOUT_LOG)));
    check(LOGFILE("no such folder/received.log") == 0, "LOGFILE opened a file in a folder that is not there");
    const ComOutcome refused = told(COM_ABOUT_LOG);
    check(refused.code == COM_LOG_CANNOT_OPEN && refused.systemError == ENOENT, shown(refused));
    LOGFILE(nullptr);
    Bytes logged;
    // If the file cannot be opened, logged stays empty and the last check reports 0 bytes.
    if (std::FILE* file = std::fopen(path, "rb")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            logged.append(chunk, got);
        std::fclose(file);
    }
    check(logged == all, "the log holds " + std::to_string(logged.size()) + " bytes, not the 256 read");
}

// Uses the system clock, not the steady Clock of the time-outs, because RECEIVEDAT's times are
// compared with it. A clock set back while the row runs would upset that comparison.
std::int64_t wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The hex pairs of a timestamped log, each line checked for its form
// ("2026-12-24 11:20:14.123  48 49"); "<bad line>" for one that is not.
std::string hexLogged(const char* path)
{
    std::string hex;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return "<no log>";
    char text[4096];
    while (std::fgets(text, sizeof text, file)) {
        const std::string line(text);
        // The length is tested first, so the fixed positions after it are within the line. The
        // shortest valid line has 25 characters of time and blanks, one hex pair and the newline:
        // 28 in all.
        const bool formed = line.size() > 27 && line[4] == '-' && line[10] == ' ' && line[19] == '.'
                            && line.compare(23, 2, "  ") == 0 && line.back() == '\n';
        if (!formed)
            hex += "<bad line>";
        else
            hex += (hex.empty() ? "" : " ") + line.substr(25, line.size() - 26);
    }
    std::fclose(file);
    return hex;
}

void receivedAtTellsWhenBytesArrived()
{
    const char* path = "timestamped.log";
    std::remove(path);
    if (!check(LOGTIMESTAMPS(path) == 1, "LOGTIMESTAMPS could not open " + std::string(path))
        || !opens("COM7:9600,N,8,1", 7))
        return;
    std::int64_t first = 0;
    check(RECEIVEDAT(&first) == 0, "RECEIVEDAT knows a time before a byte was read");
    // The wall clock is read before the far end sends and after the bytes are read, and the
    // library's time must lie between the two, ends included, since all are whole milliseconds.
    const std::int64_t beforeFirst = wallClockMs();
    farEndSends("A\r\n");
    check(readAll(3) == "A\r\n", "the first line did not arrive");
    const std::int64_t afterFirst = wallClockMs();
    check(RECEIVEDAT(&first) == 1 && beforeFirst <= first && first <= afterFirst,
          "the first line's time " + std::to_string(first) + " is not within " + std::to_string(beforeFirst)
              + ".." + std::to_string(afterFirst));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::int64_t beforeSecond = wallClockMs();
    farEndSends("B");
    check(readAll(1) == "B", "the second line did not arrive");
    const std::int64_t afterSecond = wallClockMs();
    std::int64_t second = 0;
    check(RECEIVEDAT(&second) == 1 && beforeSecond <= second && second <= afterSecond && second >= first,
          "the second line's time " + std::to_string(second) + " is not within "
              + std::to_string(beforeSecond) + ".." + std::to_string(afterSecond));
    check(LOGTIMESTAMPS(nullptr) == 0, "LOGTIMESTAMPS(nullptr) does not stop logging");
    const std::string hex = hexLogged(path);
    // hexLogged joins the lines with a blank, so only the bytes and their order are compared, not
    // where the log breaks its lines.
    check(hex == "41 0D 0A 42", "the timestamped log holds \"" + hex + "\"");
}

void loopbackWorks()
{
    setVariable("TELMUR_COM10", "loop://");
    if (!opens("COM10:1200,N,7,2", 10))
        return;
    // 0x7F fits the seven data bits asked for. The && keeps the order: send, see that it waits,
    // read it.
    check(SENDBYTE(0x7F) == 1 && INBUFFER() != 0 && READBYTE() == 0x7F, "the byte did not come back");
    check(RTS(1) == 1 && CTS() == 1 && RTS(0) == 1 && CTS() == 0, "CTS does not follow RTS");
}

void farEndClosingIsNoticedAndReopened()
{
    if (!opens("COM7:1200,N,7,2", 7))
        return;
    TIMEOUTS(2);
    ask("unplug");
    check(INBUFFER() == 0, "INBUFFER non-zero on a closed line");
    const ComOutcome lost = told();
    check(COMINFO(nullptr, 0) == -1 && lost.code == COM_WENT_AWAY && lost.cause > COM_WENT_AWAY, shown(lost));
    std::fprintf(stderr, "      %s\n", info().c_str());
    check(SENDBYTE(65) == 0, "a byte reported as sent to a vanished device");

    // Polled as the window polls, ten times a second, a lost device costs
    // next to nothing; a loop that spins would use the whole two seconds.
    const double before = cpuSeconds();
    for (int tick = 0; tick < 20; ++tick) {
        INBUFFER();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double used = cpuSeconds() - before;
    std::fprintf(stderr, "      CPU while the device is gone: %.3f s over 2 s of polls\n", used);
    check(used < 1.0, "the poll spins while the device is gone");

    ask("plugin");
    // INBUFFER is polled while waiting, as the window would do, and no second OPENCOM is made: the
    // library has to reopen the port by itself. COMINFO's answer changes from -1 to 1 once it has.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (COMINFO(nullptr, 0) != 1 && Clock::now() < deadline) {
        INBUFFER();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!check(COMINFO(nullptr, 0) == 1, "not reopened: " + info()))
        return;
    // Asked of the far end rather than the library, to show that the settings were applied again
    // to the device that came back.
    const FarEndLine line = farEndLine();
    check(line.baud == 1200 && line.twoStopBits, "reopened without the settings");
    farEndSends("back");
    check(readAll(4) == "back", "bytes after the reopen were lost");
    check(SENDBYTE('k') == 1 && farEndReads(1) == "k", "SENDBYTE after the reopen failed");
}

struct Row {
    std::string name;
    std::function<void()> run;
    const WineDifference* underWine = nullptr;  // how the row fails under Wine alone
};

}  // namespace

int main()
{
    std::vector<Row> rows;
    // row refers to an element of settingsRows, which lives as long as the program, so the
    // captured reference stays valid when the lambda runs after this loop.
    for (const SettingsRow& row : settingsRows)
        rows.push_back({std::string("settings read back by the far end: ") + row.name,
                        [&row] { farEndReadsBackTheSettings(row); }, row.underWine});
    rows.push_back({"CLOSECOM puts back the line OPENCOM found", closePutsBackTheLineFoundAtOpen});
    rows.push_back({"a pseudo-terminal has no modem lines, but break", saysWhatAPseudoTerminalCannotDo});
    rows.push_back({"all 256 byte values both ways", passesAll256ByteValuesBothWays});
    rows.push_back({"a 4 MiB flood, nothing lost", readsAFloodCompletely});
    rows.push_back(
        {"INBUFFER sees bytes arriving during a read loop", inBufferSeesBytesArrivingDuringAReadLoop});
    rows.push_back({"SENDBYTE gives up when the far end stops reading, loses nothing",
                    sendByteGivesUpWhenTheFarEndStopsReading});
    rows.push_back({"SENDBYTES puts a block on the line, OUTQUEUE drains", sendBytesPutsABlockOnTheLine});
    rows.push_back({"SENDBYTES takes what fits when the far end stops reading, loses nothing",
                    sendBytesTakesWhatFitsWhenTheFarEndStopsReading});
    rows.push_back({"SENDBYTES says why once the device is gone", sendBytesSaysWhyOnceTheDeviceIsGone});
    rows.push_back(
        {"busy while another program holds the port", refusesAPortAnotherProgramHolds, &wineSharing});
    rows.push_back({"no such port", explainsAPortThatIsNotThere});
    rows.push_back({"TELMUR_COM<n> points a COM number elsewhere", followsTelmurComToAnotherDevice});
    rows.push_back({"OVERRIDECOM before TELMUR_COM<n>", overrideComWins});
    rows.push_back({"CHECKDEVICE and OPENCOM name the kinds of port", namesTheKindsOfPortItOpens});
    rows.push_back(
        {"ASSIGNINFO and COMOUTCOME say whether COM numbers are kept", saysWhetherComNumbersAreKept});
    rows.push_back({"LOGFILE keeps every byte read", logFileKeepsEveryByteRead});
    rows.push_back({"RECEIVEDAT and LOGTIMESTAMPS tell when bytes arrived", receivedAtTellsWhenBytesArrived});
    rows.push_back({"loop:// plug", loopbackWorks});
    rows.push_back({"the far end closing, then coming back", farEndClosingIsNoticedAndReopened});

    // The first exchange comes before any row, so a far end that is not there ends the run at once
    // with exit code 3, from ask().
    ask("hello");
    const bool wine = underWine();
    int failed = 0;
    for (const Row& row : rows) {
        rowFaults.clear();
        row.run();
        // Closes the port for every row, including those that returned early, so the next one
        // starts with none open. The faults are judged afterwards.
        CLOSECOM();
        const bool differs = wine && row.underWine && row.underWine->explains(rowFaults);
        std::fprintf(stderr, "%s  %s\n",
                     rowFaults.empty() ? "PASS" : (differs ? "DIFFERS UNDER WINE" : "FAIL"),
                     row.name.c_str());
        if (differs)
            std::fprintf(stderr, "      %s:\n", row.underWine->why);
        for (const std::string& fault : rowFaults)
            std::fprintf(stderr, "      %s\n", fault.c_str());
        // The condition groups as (no faults or differs) ? 0 : 1, so a known Wine difference is
        // printed with its faults but does not count as a failure or change the exit code.
        failed += rowFaults.empty() || differs ? 0 : 1;
    }
    std::fprintf(stderr, "%d of %zu rows failed\n", failed, rows.size());
    ask("bye");
    return failed == 0 ? 0 : 1;
}
