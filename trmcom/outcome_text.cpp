// SPDX-License-Identifier: GPL-3.0-or-later
// The library's own English for its outcomes, as COMINFO says them.
#include "outcome.h"

#include <string_view>
#include <utility>

namespace trmcom {
namespace {

// Turns the codes, flags and texts of an Outcome into English sentences. failureText, logText and
// keepingText choose by the outcome's code, inForceText by its note; the longer cases go to
// helpers that choose again by flag, field or cause. The helpers return fragments that their
// callers join, so capitals and full stops are placed to fit the neighbouring piece. Nothing is
// kept between calls: each result depends on the outcome passed in and on the platform the library
// was built for.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Empty when no settings were asked for, so that callers need not test the optional before joining
// the text.
std::string asked(const Outcome& o) { return o.asked ? describe(*o.asked) : std::string(); }

// A holder whose program name is empty still gets its pid: "a program (pid 12)".
std::string named(const Holder& holder)
{
    return (holder.program.empty() ? std::string("a program") : holder.program) + " (pid "
           + std::to_string(holder.pid) + ")";
}

std::string listed(const std::vector<Holder>& holders)
{
    std::string text;
    for (std::size_t i = 0; i < holders.size(); ++i) {
        // The separator goes before each entry but the first. With three holders, i = 1 gets a
        // comma and i = 2, where i + 1 equals 3, gets "and": "a (pid 1), b (pid 2) and c (pid 3)".
        if (i > 0)
            text += i + 1 == holders.size() ? " and " : ", ";
        text += named(holders[i]);
    }
    return text;
}

// The tests run from the most specific knowledge to the least: a lock file, the pseudo-terminal's
// other end, known holders, the system's words, nothing. The flagged cases also require a holder,
// because they read holders.front(), which is undefined on an empty vector; without one they fall
// through to the general texts.
std::string busyText(const Outcome& o)
{
    const std::string closeIt = ". Close that program and open again";
    if (o.has(COM_HELD_BY_LOCK_FILE) && !o.holders.empty())
        return "busy: " + named(o.holders.front()) + " holds it, by its lock file " + o.lockFile + closeIt;
    if (o.has(COM_HELD_BY_OTHER_END) && !o.holders.empty()) {
        // With COM_HELD_UNSEEN the other end is the one holder that could be named but is not
        // given as the cause, so the text offers two explanations and leaves out the advice to
        // close that program.
        if (!o.has(COM_HELD_UNSEEN))
            return "busy: " + named(o.holders.front()) + ", the pseudo-terminal's other end, holds it"
                   + closeIt;
        return "busy: none of your programs holds it but " + named(o.holders.front())
               + ", the pseudo-terminal's other end. Either another user's program holds it (sudo fuser -v "
               + o.device
               + " names it), or a program that was killed left it marked for one program only, a mark that "
                 "stays until the other end is restarted";
    }
    if (o.holders.size() == 1)
        return "busy: " + named(o.holders.front()) + " holds it" + closeIt;
    if (!o.holders.empty())
        return "busy: " + listed(o.holders) + " hold it. Close those programs and open again";
    // Reached with no holder to name. The system's words are given if there are any; otherwise the
    // user gets a command that finds the holder.
    if (!o.detail.empty())
        return "busy: another program holds it (" + o.detail + ")" + closeIt;
    return "busy: another program holds it (sudo fuser -v " + o.device + " names it)" + closeIt;
}

std::string permissionText(const Outcome& o)
{
    // For a link, -L makes ls show the mode and owner of the target, which decide the access, and
    // not those of the link itself.
    const std::string check =
        (o.has(COM_THROUGH_LINK) ? "Check with: ls -lL " : "Check with: ls -l ") + o.device;
    // Nobody and owner-only come before the group, because joining the group would not help in
    // either case.
    if (o.has(COM_NOBODY))
        return "permission denied: its mode lets no one read and write it. " + check;
    if (o.has(COM_ONLY_OWNER))
        return "permission denied: only its owner (" + o.owner + ") may use it. " + check;
    if (o.group.empty())
        return "permission denied. " + check;
    // The -a matters: usermod -G without it replaces the user's other supplementary groups. A
    // running session keeps the groups it got at login, hence the new login.
    return "permission denied: it belongs to the group " + o.group + ", which this login is not in. "
           + "Add your user to it (sudo usermod -aG " + o.group + " $USER) and log in again. " + check;
}

// COM number 3 gives TELMUR_COM3; keepingText names the same pattern as TELMUR_COM<n>, so the two
// must stay in step.
std::string variableOf(const Outcome& o) { return "TELMUR_COM" + std::to_string(o.comNumber); }

#if defined(TRMCOM_REMOTE_PORTS)
// Completes the COM_UNKNOWN_KIND sentence with the kinds for this build. The remote-ports macro is
// tested first, so it decides even when _WIN32 is defined too.
constexpr const char* kinds = "a device path, loop://, rfc2217://HOST:PORT or socket://HOST:PORT";
#elif defined(_WIN32)
constexpr const char* kinds = "a port such as COM12, or loop://";
#else
constexpr const char* kinds = "a device path or loop://";
#endif

std::string addressText(const Outcome& o)
{
    const std::string name = quoted(o.device);
    const std::string scheme = o.device.substr(0, o.device.find("://") + 3);
    const std::string example = scheme + "HOST:PORT, such as " + scheme + "192.168.1.20:4001";
    switch (o.field) {
    case COM_FIELD_ADDRESS_BRACKET: return "the address " + name + " opens a \"[\" but never closes it";
    case COM_FIELD_ADDRESS_COLONS:
        return "the address " + name
               + " has more than one \":\". Put an IPv6 address in brackets: [::1]:4001";
    case COM_FIELD_ADDRESS_HOST: return "the address " + name + " names no host. Write " + example;
    case COM_FIELD_ADDRESS_PORT: return "the address " + name + " has no port. Write " + example;
    default: break;
    }
    // Any field without a case above is worded as a bad port number, with the offending text from
    // fieldText.
    return "the port " + quoted(o.fieldText) + " in " + name + " is not a number from 1 to 65535";
}

std::string where(const Outcome& o)
{
    // A host name or IPv4 address holds no colon, so one marks IPv6. The brackets part the address
    // from the port: "::1" and 4001 give "[::1]:4001".
    const bool ipv6 = o.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + o.host + "]" : o.host) + ":" + std::to_string(o.netPort);
}

std::string modeText(const Outcome& o)
{
    const std::string mode = "mode string " + quoted(o.mode);
    // The first two cases concern the shape of the whole string and have no single field to quote;
    // the others quote fieldText. Stop bits are the default, so a new field code needs a case of
    // its own or it is reported as stop bits.
    switch (o.field) {
    case COM_FIELD_COLON: return mode + " has no \":\" after the port";
    case COM_FIELD_COUNT: return mode + " needs four fields after the port: baud,parity,data bits,stop bits";
    case COM_FIELD_PORT: return mode + ": port " + quoted(o.fieldText) + " is not COM and a number";
    case COM_FIELD_BAUD:
        return mode + ": baud rate " + quoted(o.fieldText) + " is not a positive whole number";
    case COM_FIELD_PARITY: return mode + ": parity " + quoted(o.fieldText) + " is not one of N, O, E, M, S";
    case COM_FIELD_DATA_BITS: return mode + ": data bits " + quoted(o.fieldText) + " is not 5, 6, 7 or 8";
    default: return mode + ": stop bits " + quoted(o.fieldText) + " is not 1, 1.5 or 2";
    }
}

std::string refusedText(const Outcome& o)
{
    const std::string choose = ". Choose a setting the device supports";
    // Fields with a wording of their own come first; any other refusal quotes the full settings
    // asked for and the system's words.
    switch (o.field) {
    case COM_FIELD_STOP_BITS: return "1.5 stop bits exist only with 5 data bits. Choose 1 or 2 stop bits";
    case COM_FIELD_PARITY: return "this system has no mark or space parity" + choose;
    case COM_FIELD_BAUD:
        // Reads asked directly because the sentence needs the bare number; 0 stands in when no
        // settings were recorded.
        return "the device refused " + std::to_string(o.asked ? o.asked->baud : 0) + " baud" + choose;
    case COM_FIELD_TIMEOUTS: return "the driver refused the time-outs (" + o.detail + ")";
    default: break;
    }
    return "the device refused " + asked(o) + " (" + o.detail + ")" + choose;
}

}  // namespace

std::string failureText(const Outcome& o)
{
    switch (o.code) {
    case COM_MODE_FIELD: return "cannot open: " + modeText(o);
    case COM_UNKNOWN_KIND: return o.fieldText + " is not a kind of port this terminal opens; name " + kinds;
    case COM_LOOP_TAKES_NOTHING: return "loop:// is the loopback plug and takes nothing after it";
    case COM_BAD_ADDRESS: return addressText(o);
    case COM_NO_SUCH_DEVICE: return "no such device (" + o.detail + ").";
    case COM_BUSY: return busyText(o);
    case COM_PERMISSION: return permissionText(o);
    case COM_NOT_SERIAL:
#ifdef _WIN32
        return "this is not a serial port (" + o.detail + "). Set " + variableOf(o)
               + " to a serial port such as COM3";
#else
        return "this is not a serial device. Set " + variableOf(o)
               + " to a serial device such as /dev/ttyUSB0";
#endif
    case COM_CANNOT_OPEN: return "cannot open: " + o.detail;
    case COM_SETTING_REFUSED: return refusedText(o);
    // Both the settings asked for and those that came back are quoted, so the user can see which
    // one differs. The flag decides whether the server or the driver is named.
    case COM_NOT_APPLIED:
        if (o.has(COM_NETWORK))
            return "the server did not apply " + asked(o) + ", it answered "
                   + (o.settings ? describe(*o.settings) : std::string())
                   + ". Choose a setting the device supports";
        return "the driver did not apply " + asked(o) + ", the line reads back "
               + (o.settings ? describe(*o.settings) : std::string())
               + ". Choose a setting the device supports";
    case COM_HOST_NOT_FOUND:
        // An empty detail is taken as a lookup that ran out of time, so the seconds are given;
        // otherwise the detail says why the lookup failed.
        if (o.detail.empty())
            return "cannot find the host " + quoted(o.host) + ": the name service gave no answer within "
                   + std::to_string(o.seconds) + " seconds. Check the name and the network";
        return "cannot find the host " + quoted(o.host) + " (" + o.detail
               + "). Check the name, or give the server's IP address";
    case COM_REFUSED:
        // Port and host are named apart here, so an IPv6 host needs no brackets and where() is not
        // used.
        return "the server refused the connection: nothing serves port " + std::to_string(o.netPort) + " on "
               + o.host + ". Start the serial server there (ser2net), or check the port number";
    case COM_NO_ANSWER:
        return "no answer from " + where(o) + " within " + std::to_string(o.seconds)
               + " seconds. Check that the machine is on and reachable, and the address";
    case COM_CANNOT_CONNECT: return "cannot connect to " + where(o) + " (" + o.detail + ")";
    case COM_DROPPED:
        // The hint that someone else may be served is given just for a connection closed during
        // setup, not for one lost later.
        if (o.has(COM_WHILE_SETTING_UP))
            return "the server closed the connection while the port was being set up. "
                   "It may serve someone else already";
        return "the server closed the connection";
    case COM_HUNG_UP: return "the device hung up";
    case COM_UNPLUGGED: return "the adapter was unplugged: " + o.detail;
    case COM_SYSTEM_ERROR: return o.detail;
    default: break;
    }
    // A code without a case still yields the system's words, which may be empty.
    return o.detail;
}

std::string inForceText(const Outcome& o)
{
    // The settings in force, or empty when unknown. Without a note that has a case below, this is
    // the whole result.
    std::string inForce = o.settings ? describe(*o.settings) : std::string();
    switch (o.note) {
    case COM_NO_MODEM_LINES:
#ifdef _WIN32
        return inForce + " (the device reports no modem lines)";
#else
        return inForce + " (a pseudo-terminal: no modem lines)";
#endif
    case COM_NO_FRAMING: {
        // The two values that do not apply, run together: 7 data bits and parity E give "7E".
        const std::string bits =
            o.asked ? std::to_string(o.asked->dataBits) + o.asked->parity : std::string();
#ifdef _WIN32
        return inForce + " (the device has no data bits or parity: " + bits + " asked for does not apply)";
#else
        return inForce + " (a pseudo-terminal: no modem lines, and no data bits or parity, so " + bits
               + " asked for does not apply)";
#endif
    }
    case COM_NOT_RFC2217:
        // This text and the raw TCP one start from the settings asked for, since the server's own
        // settings are not known to this side. The flag tells a server that speaks Telnet but
        // declines the settings from one that does not speak the protocol.
        return asked(o) + " asked for does not apply: the server "
               + (o.has(COM_SPEAKS_TELNET) ? "does not take RFC 2217 settings" : "speaks no RFC 2217")
               + ", so it carries bytes only, with its own settings and no modem lines";
    case COM_RAW_TCP:
        return asked(o)
               + " asked for does not apply: raw TCP carries bytes only, with the server's own settings and "
                 "no "
                 "modem lines";
    // Shows what was asked for, because nothing confirmed that it is in force.
    case COM_UNCONFIRMED: return asked(o) + " (the server did not confirm these settings)";
    default: break;
    }
    return inForce;
}

std::string logText(const Outcome& o)
{
    const std::string& path = o.device;
    // One code serves two moments. ReceiveLog::start() reports a refusal without COM_LOG_STOPPED,
    // giving "not logging: "; ReceiveLog::fail() sets the flag, giving "logging stopped: ".
    const std::string stopped = o.has(COM_LOG_STOPPED) ? "logging stopped: " : "not logging: ";
    // COM_OPENED_AGAIN is set by ReceiveLog::openAgain(), so a failure there is told apart from
    // one at the first opening.
    const std::string cannotOpen =
        o.has(COM_OPENED_AGAIN)
            ? "cannot open " + path + " again after the file it named was moved or deleted: "
            : "cannot open " + path + " for appending: ";
    switch (o.code) {
    case COM_LOGGING:
        return "logging received bytes to " + path
               + (o.has(COM_OPENED_AGAIN) ? " (opened again: the file it named was moved or deleted)" : "");
    case COM_LOG_WAITING:
        return "waiting for a reader of " + path + "; bytes received until one opens it are not logged";
    case COM_LOG_CANNOT_OPEN: return stopped + cannotOpen + o.detail;
    case COM_LOG_NOT_A_FILE: {
        const char* kind = o.field == COM_FILE_FOLDER         ? "a folder"
                           : o.field == COM_FILE_BLOCK_DEVICE ? "a block device"
                           : o.field == COM_FILE_SOCKET       ? "a socket"
                                                              : "this kind of file";
        return stopped + cannotOpen + kind + " is not a file, a FIFO or a character device";
    }
    case COM_LOG_WRITE_FAILED: return "logging stopped: writing to " + path + " failed: " + o.detail;
    case COM_LOG_READER_GONE:
        // With the flag, the path now leads to something nobody reads, so the opening failed;
        // without it, a reader that had been there has left.
        if (o.has(COM_OPENED_AGAIN))
            return "logging stopped: " + cannotOpen + "nothing reads it";
        return "logging stopped: the reader of " + path + " went away";
    case COM_LOG_SAVE_FAILED: return "logging stopped: saving " + path + " failed: " + o.detail;
    default: break;
    }
    // Other codes, COM_NOTHING among them, must give an empty text: ReceiveLog::note() tests for
    // it before adding its "timestamped log: " prefix.
    return {};
}

namespace {

std::string notRegularText(int kind)
{
    // Each phrase follows the path as its subject, as in "PATH is a folder, not a file", so it
    // starts with a verb and has no full stop.
    switch (kind) {
    case COM_FILE_FOLDER: return "is a folder, not a file";
    case COM_FILE_FIFO: return "is a named pipe, not a file";
    case COM_FILE_SOCKET: return "is a socket, not a file";
    case COM_FILE_BLOCK_DEVICE:
    case COM_FILE_CHARACTER_DEVICE: return "is a device, not a file";
    default: return "is no regular file, not a file";
    }
}

// What is wrong with the file, and what to do about it.
std::pair<std::string, std::string> notKeptText(const Outcome& o)
{
    // The first text of each pair continues the sentence about the file and has no full stop; the
    // second follows a semicolon, so it starts in lower case and ends the message.
    const std::string moveItAway = "move it away, and they are kept in a new file there.";
    const std::string tryAgain = "try again, or check the folder's permissions.";
    switch (o.cause) {
    case COM_FILE_UNREADABLE: return {"cannot be read (" + o.detail + ")", moveItAway};
    case COM_FILE_NOT_REGULAR: return {notRegularText(o.field), moveItAway};
    case COM_FILE_TOO_LARGE: return {"is larger than the terminal's COM numbers ever are", moveItAway};
    case COM_LINK_LEADS_NOWHERE:
        return {"leads nowhere", "remove the link, or put the terminal's file where it leads."};
    case COM_FILE_FOREIGN:
        return {"holds more than the terminal's COM numbers (line " + std::to_string(o.line)
                    + " is none of them), so the terminal leaves it as it is",
                moveItAway};
    case COM_FOLDER_NOT_MADE:
        return {"cannot be made (its folder " + o.fieldText + " cannot be created)",
                "check that folder's permissions."};
    // Here lockFile names a lock that exists and is held by another program; in the next case it
    // names one that could not be created. Both may pass, so the advice is to try again.
    case COM_FILE_LOCKED:
        return {"is being changed by another program (it holds " + o.lockFile + ")", tryAgain};
    case COM_FILE_NOT_LOCKABLE: return {"cannot be locked (" + o.lockFile + " cannot be made)", tryAgain};
    case COM_FILE_NOT_WRITTEN:
        return {"could not be written (" + o.detail + ")",
                "make room on the disk, or check the permissions of the file and its folder."};
    default: break;
    }
    return {"cannot keep them", moveItAway};
}

}  // namespace

std::string keepingText(const Outcome& o)
{
    // Just COM_NUMBERS_NOT_KEPT goes on below the switch; the other codes return here, unknown
    // ones with an empty text.
    switch (o.code) {
    case COM_NUMBERS_KEPT: return "COM numbers given to devices are kept in " + o.device + ".";
    case COM_NUMBERS_NOT_KEPT_BY_BUILD:
        return "This build keeps no COM numbers: --port N=DEVICE or TELMUR_COM<n> name a device.";
    case COM_NUMBERS_NOT_KEPT: break;
    default: return {};
    }
    const std::string lastForThisRun = "Numbers given now last for this run only; ";
    // Answered before the file is named, since without a configuration folder there is no path to
    // speak of.
    if (o.cause == COM_NO_CONFIGURATION_FOLDER)
        return "COM numbers cannot be kept: there is no configuration folder (HOME is not set). "
               + lastForThisRun + "set HOME, and they are kept in ~/.config/telmur-terminal.";
    // For a link, fieldText holds its target, and both are shown so that the user knows which file
    // is meant.
    const std::string subject =
        o.has(COM_THROUGH_LINK) ? o.device + " (a link to " + o.fieldText + ")" : o.device;
    const auto [fault, whatToDo] = notKeptText(o);
    // For a folder at the path this gives "COM numbers cannot be kept: PATH is a folder, not a
    // file. Numbers given now last for this run only; move it away, and they are kept in a new
    // file there."
    return "COM numbers cannot be kept: " + subject + " " + fault + ". " + lastForThisRun + whatToDo;
}

}  // namespace trmcom
