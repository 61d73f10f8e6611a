// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's view of its serial-port library.
//
// The library keeps at most one open port as its own state; no handle crosses
// this interface. Every function is called from the window's thread, one call
// at a time, and every function is harmless while no port is open: the
// queries then answer 0, the setters and SENDBYTE do nothing (SENDBYTES
// answers -1).
//
// A COM number means, first found: the device the program's command line
// gave it (OVERRIDECOM); the environment variable TELMUR_COM<n>; the device
// the user gave that number (ASSIGNCOM), kept in their configuration and
// found again by its serial number in any socket; else the platform's own
// port, where that UART really exists (Linux: /dev/ttyS<n-1>, Windows:
// \\.\COM<n>; macOS has none). A build without a port list (no Qt) takes the
// platform's port unchecked and remembers nothing.
// Wherever a device is named it may be a device path, loop:// for the
// built-in loopback plug, or a port a serial server offers on the network:
// rfc2217://HOST:PORT, or socket://HOST:PORT for bytes only (an IPv6 address
// in brackets; remote ports in the Linux build only).
// On Windows the library is trmcom.dll, which exports these functions under
// their plain names (trmcom/trmcom.def) with the platform's C calling convention.
#pragma once

#include <cstdint>

extern "C" {

// Opens the port that the mode string "COM<n>:<baud>,<parity>,<data bits>,<stop bits>"
// names, closing a port that is still open first. Fields may carry blanks
// around them; parity is one of N O E M S in either case, data bits 5 to 8,
// stop bits 1, 1.5 or 2. The outputs DTR, RTS and TXD start inactive.
// When the COM number has no device of its own and exactly one adapter
// present has no number either, OPENCOM gives it this number for good (as
// ASSIGNCOM does) and opens it; COMINFO says so.
// Returns the COM number (above 0) when the port is open, 0 on any failure;
// COMINFO then tells why.
std::int32_t OPENCOM(const char* mode);

// Closes the open port; with none open it does nothing. Returns 0.
std::int32_t CLOSECOM();

// Sets how long SENDBYTE may wait for room in the output queue, in seconds
// (0 or less means: do not wait; more than 60 waits 60). Returns 0.
std::int32_t TIMEOUTS(std::int32_t seconds);

// Non-zero while a received byte waits to be read, 0 otherwise. The library
// reads a port continuously (at most 1 MiB ahead of the caller), and a call
// that finds nothing held asks the operating system once more, so bytes
// that arrived a moment ago count. A caller that reads while this is
// non-zero (a poll) is told 0 once it has read for a quarter of a second,
// even while bytes wait, so that a flood cannot hold it; its next poll goes
// on with them. This is also where the library notices a device that went
// away, and reopens it with the same settings when it is back (a remembered
// adapter in any socket).
std::int32_t INBUFFER();

// The next received byte, 0 to 255; -1 when none waits.
std::int32_t READBYTE();

// Puts the low eight bits of value on the line at once. Returns 1 when the
// byte was handed to the device, 0 when it was not (no port, device lost,
// output queue still full when the time-out ran out).
std::int32_t SENDBYTE(std::int32_t value);

// Puts count bytes on the line in order, as SENDBYTE would one after the
// other, but handed to the device as one block: a network port sends them
// in as few packets as it can (an RFC 2217 link still doubles each 255).
// Waits for room at most the send time-out (TIMEOUTS; 0 takes what fits now).
// Returns how many of them, from the first, were handed to the device:
// count when all were, fewer when the output queue stayed full. Returns -1
// when none could be, with no port open or the device gone; COMINFO then
// says why. A device that fails part-way counts the bytes handed before,
// and the next call answers -1.
std::int32_t SENDBYTES(const unsigned char* bytes, std::int32_t count);

// How many bytes handed to the device (SENDBYTE, SENDBYTES) still wait in
// its driver, not yet gone out to the line; for a network port, what the
// connection has not yet delivered to the server, counted on the wire (a
// doubled 255 twice), so never fewer than wait. 0 when all have gone, when
// the device cannot tell (a pseudo-terminal), or with no port open. Asked
// again until 0, it waits out the output as tcdrain does.
std::int32_t OUTQUEUE();

// Output lines: 1 makes the line active, 0 inactive. TXD 1 holds the data
// line in the break state until TXD 0 releases it. Return 1 when applied,
// 0 when not (no port, or the device has no such line).
std::int32_t DTR(std::int32_t on);
std::int32_t RTS(std::int32_t on);
std::int32_t TXD(std::int32_t on);

// Input lines: 1 active, 0 inactive, -1 when the device cannot report modem
// lines (a pseudo-terminal cannot); 0 with no port open.
std::int32_t CTS();
std::int32_t DSR();
std::int32_t RI();
std::int32_t DCD();

// Returns after the given number of milliseconds; negative waits nothing.
std::int32_t DELAY(double milliseconds);

// The library's word on its port, written zero-terminated in UTF-8 into
// text (at most size bytes, cut at a character boundary). While open: the
// device and the settings in force, e.g. "COM2 = /dev/ttyUSB0, 1200 baud,
// 7N2". After a failure or while the device is gone: one line naming the COM
// number, the device, the cause and what to do (as far as the library can
// tell: it knows no caller's controls). In English; COMOUTCOME gives the
// same as data, for a caller to word in its user's language. Returns 1 while
// the port is open, -1 after a failed open or while the device is gone, 0
// when no port was opened or it was closed.
std::int32_t COMINFO(char* text, std::int32_t size);

// What happened, as data, so that a caller words it in its own language:
// COMINFO's text is this library's English wording of the same. The codes
// COMOUTCOME answers (grouped by tens; a caller that meets a code it does
// not know words it by its group, or shows COMINFO's text):
enum ComOutcomeCode {
    // No port opened yet; for a log: none asked for.
    COM_NOTHING = 0,
    // The port is open: device, settings (in force), note, source, flags.
    COM_OPEN = 1,
    // The port was closed (CLOSECOM).
    COM_CLOSED = 2,
    // About a COM number: it means device (description, source; flags
    // COM_PRESENT, or COM_PRESENCE_UNKNOWN in a build without a port list).
    COM_MEANS = 3,

    // Opening failed, before the device was tried:
    COM_MODE_FIELD = 10,            // field of mode is wrong: field, fieldText, mode
    COM_NO_DEVICE_OF_ITS_OWN = 11,  // the COM number means no device: adapters lists those without a
                                    // number (OPENCOM gives one alone this number); LISTPORTS has all
    COM_NOT_PRESENT = 12,           // the device the number was given is not plugged in; device is where
                                    // it was last seen
    COM_UNKNOWN_KIND = 13,          // device names a kind of port (fieldText, e.g. "bogus://") none opens
    COM_LOOP_TAKES_NOTHING = 14,    // something follows loop:// (fieldText)
    COM_BAD_ADDRESS = 15,           // a remote port's address is malformed: field (COM_FIELD_ADDRESS_*),
                                    // fieldText the part found wrong

    // Opening the device failed:
    COM_NO_SUCH_DEVICE = 20,   // nothing there (systemError, detail)
    COM_BUSY = 21,             // another program holds it: holders, lockFile, flags COM_HELD_*
    COM_PERMISSION = 22,       // this login may not use it: group or owner, flags COM_ONLY_OWNER,
                               // COM_NOBODY, COM_THROUGH_LINK
    COM_NOT_SERIAL = 23,       // the device is no serial port (detail where the system said more)
    COM_CANNOT_OPEN = 24,      // any other reason the system gave: systemError, detail
    COM_SETTING_REFUSED = 25,  // the driver took no settings: asked; field says which one where
                               // known (COM_FIELD_BAUD, COM_FIELD_PARITY: no mark or space
                               // parity on this system, COM_FIELD_STOP_BITS: 1.5 stop bits need
                               // 5 data bits, COM_FIELD_TIMEOUTS), systemError, detail
    COM_NOT_APPLIED = 26,      // the driver or server took other settings: asked, settings (read back)

    // A network port (rfc2217://, socket://):
    COM_HOST_NOT_FOUND = 30,  // host; detail the name service's word, or none and seconds when it
                              // gave no answer in time
    COM_REFUSED = 31,         // nothing serves netPort on host
    COM_NO_ANSWER = 32,       // no answer from host:netPort within seconds
    COM_CANNOT_CONNECT = 33,  // any other reason: systemError, detail
    COM_NOT_RFC2217 = 34,     // note of COM_OPEN: the server carries bytes only, with its own
                              // settings and no modem lines (flags COM_SPEAKS_TELNET when it
                              // speaks Telnet but refused the settings)
    COM_RAW_TCP = 35,         // note of COM_OPEN: socket:// carries bytes only, the same way
    COM_UNCONFIRMED = 36,     // note of COM_OPEN: the server did not confirm the settings
    COM_DROPPED = 37,         // the server closed the connection (flags COM_WHILE_SETTING_UP)

    // What the line has, as notes of COM_OPEN:
    COM_NO_MODEM_LINES = 40,  // the device reports no modem lines (a pseudo-terminal)
    COM_NO_FRAMING = 41,      // nor data bits or parity: those of asked do not apply

    // The open device went away: cause says how (COM_HUNG_UP, COM_DROPPED,
    // COM_UNPLUGGED, COM_SYSTEM_ERROR with systemError and detail); the
    // port reopens by itself with the same settings once it is back.
    // COMOUTCOME(COM_ABOUT_REOPENING, ...) tells why the latest try failed.
    COM_WENT_AWAY = 50,
    COM_HUNG_UP = 51,
    COM_UNPLUGGED = 52,
    COM_SYSTEM_ERROR = 53,

    // A log (LOGFILE, LOGTIMESTAMPS); device is its file:
    COM_LOGGING = 60,           // bytes go to the file (flags COM_OPENED_AGAIN after the file it
                                // named was moved or deleted)
    COM_LOG_WAITING = 61,       // a FIFO waits for its reader; nothing is logged until one comes
    COM_LOG_CANNOT_OPEN = 62,   // systemError, detail; flags COM_OPENED_AGAIN: while opening it
                                // again, COM_LOG_STOPPED: after it had begun
    COM_LOG_NOT_A_FILE = 63,    // neither a file, a FIFO nor a character device: field
                                // (COM_FILE_FOLDER, COM_FILE_BLOCK_DEVICE, COM_FILE_SOCKET, 0)
    COM_LOG_WRITE_FAILED = 64,  // systemError, detail; logging stopped
    COM_LOG_READER_GONE = 65,   // the reader of the FIFO went away (with COM_OPENED_AGAIN: none
                                // reads the FIFO now at its path); logging stopped
    COM_LOG_SAVE_FAILED = 66,   // handing the file to the disk failed: systemError, detail

    // Whether the COM numbers ASSIGNCOM gives last beyond this run
    // (COMOUTCOME(COM_ABOUT_ASSIGNMENT, ...), as ASSIGNINFO says it); device
    // is the file that keeps them (ports.conf in the user's configuration):
    COM_NUMBERS_KEPT = 70,               // they are kept in device
    COM_NUMBERS_NOT_KEPT = 71,           // this run only, and device is left as it is: cause says why,
                                         // flags COM_THROUGH_LINK with fieldText where the link leads
    COM_NUMBERS_NOT_KEPT_BY_BUILD = 72,  // this build keeps none (OVERRIDECOM, TELMUR_COM<n> name devices)

    // The causes of COM_NUMBERS_NOT_KEPT:
    COM_NO_CONFIGURATION_FOLDER = 80,  // HOME is not set; device empty
    COM_FILE_UNREADABLE = 81,          // systemError, detail
    COM_FILE_NOT_REGULAR = 82,         // field: COM_FILE_FOLDER, COM_FILE_FIFO, COM_FILE_SOCKET,
                                       // COM_FILE_BLOCK_DEVICE, COM_FILE_CHARACTER_DEVICE, 0 another kind
    COM_FILE_TOO_LARGE = 83,           // larger than the terminal's numbers ever are
    COM_LINK_LEADS_NOWHERE = 84,       // device is a link (fieldText) to nothing
    COM_FILE_FOREIGN = 85,             // holds more than the numbers: line is the first line that is none
    COM_FOLDER_NOT_MADE = 86,          // its folder (fieldText) cannot be created
    COM_FILE_LOCKED = 87,              // another program is changing it: it holds lockFile
    COM_FILE_NOT_LOCKABLE = 88,        // lockFile cannot be made
    COM_FILE_NOT_WRITTEN = 89          // writing it failed: detail
};

// The fields a code names; 0 where none applies.
enum ComOutcomeField {
    COM_FIELD_PORT = 1,  // of the mode string: "COM<n>"
    COM_FIELD_BAUD = 2,
    COM_FIELD_PARITY = 3,
    COM_FIELD_DATA_BITS = 4,
    COM_FIELD_STOP_BITS = 5,
    COM_FIELD_COLON = 6,             // the mode string has no ":" after the port
    COM_FIELD_COUNT = 7,             // not four fields after the port
    COM_FIELD_TIMEOUTS = 8,          // the driver's time-outs
    COM_FIELD_ADDRESS_BRACKET = 20,  // a "[" never closed
    COM_FIELD_ADDRESS_COLONS = 21,   // more than one ":" (an IPv6 address wants brackets)
    COM_FIELD_ADDRESS_HOST = 22,     // no host
    COM_FIELD_ADDRESS_PORT = 23,     // no port
    COM_FIELD_ADDRESS_NUMBER = 24,   // the port is not a number from 1 to 65535
    COM_FILE_FOLDER = 30,
    COM_FILE_BLOCK_DEVICE = 31,
    COM_FILE_SOCKET = 32,
    COM_FILE_FIFO = 33,
    COM_FILE_CHARACTER_DEVICE = 34
};

// Where the device a COM number means comes from (as OVERRIDECOM and the
// first paragraph say).
enum ComOutcomeSource {
    COM_SOURCE_NONE = 0,
    COM_SOURCE_COMMAND_LINE = 1,
    COM_SOURCE_ENVIRONMENT = 2,  // TELMUR_COM<n>
    COM_SOURCE_REMEMBERED = 3,   // ASSIGNCOM, or the one adapter OPENCOM gave it
    COM_SOURCE_PLATFORM = 4
};

// Flags, or-ed together.
enum ComOutcomeFlag {
    COM_HELD_BY_LOCK_FILE = 1,    // COM_BUSY: by its UUCP lock file (lockFile)
    COM_HELD_BY_OTHER_END = 2,    // COM_BUSY: holders is the pseudo-terminal's other end only
    COM_HELD_UNSEEN = 4,          // COM_BUSY: other users' programs could not be looked at; with
                                  // COM_HELD_BY_OTHER_END: or a killed program's mark is left
    COM_ONLY_OWNER = 8,           // COM_PERMISSION: only its owner may use it
    COM_NOBODY = 16,              // COM_PERMISSION: its mode lets no one read and write it
    COM_THROUGH_LINK = 32,        // device is a link to the device (ls -lL shows the device); for
                                  // COM_NUMBERS_NOT_KEPT, to the file at fieldText
    COM_JUST_GIVEN = 64,          // COM_OPEN: the one adapter without a number got this COM number
    COM_KEPT = 128,               // COM_OPEN with COM_JUST_GIVEN: kept for later runs (else this run
                                  // only; COMOUTCOME(COM_ABOUT_ASSIGNMENT, ...) tells why)
    COM_SPEAKS_TELNET = 256,      // COM_NOT_RFC2217: the server speaks Telnet but refused
    COM_WHILE_SETTING_UP = 512,   // COM_DROPPED: while the port was being set up
    COM_OPENED_AGAIN = 1024,      // a log: after the file it named was moved or deleted
    COM_NETWORK = 2048,           // device is a network port: it is back once its server is
    COM_LOG_STOPPED = 4096,       // a log that had begun, or waited for its reader, stopped
    COM_PRESENT = 8192,           // COM_MEANS: the device is present now
    COM_PRESENCE_UNKNOWN = 16384  // COM_MEANS: this build cannot tell
};

// Line settings as numbers: baud 0 where none are known.
struct ComOutcomeLine {
    std::int32_t baud;
    std::int32_t dataBits;  // 5 to 8
    char parity;            // N O E M S
    char stopBits[4];       // "1", "1.5" or "2"
};

// All texts UTF-8, zero-terminated, cut at a character boundary; empty where
// the code names none.
struct ComOutcome {
    std::int32_t code;               // a ComOutcomeCode
    std::int32_t comNumber;          // the COM number of the mode string; -1 for a log, and for a
                                     // mode string found wrong
    std::int32_t source;             // COM_OPEN, COM_NOT_PRESENT: a ComOutcomeSource
    std::int32_t note;               // COM_OPEN: what the person should know of the line, a code, or 0
    std::int32_t cause;              // COM_WENT_AWAY: how; COM_NUMBERS_NOT_KEPT: why; a code
    std::int32_t field;              // a ComOutcomeField
    std::int32_t flags;              // ComOutcomeFlag bits
    std::int32_t systemError;        // errno, GetLastError() or the name service's code; 0 none
    std::int32_t seconds;            // COM_NO_ANSWER, COM_HOST_NOT_FOUND: how long it waited
    std::int32_t netPort;            // a network port's TCP port
    std::int32_t pid;                // COM_BUSY: the first holder's process, 0 unknown
    std::int32_t line;               // COM_FILE_FOREIGN: the number of the line found, from 1
    struct ComOutcomeLine asked;     // the settings the mode string asked for
    struct ComOutcomeLine settings;  // in force (COM_OPEN), read back or answered (COM_NOT_APPLIED)
    char device[1024];               // the device path, loop:// or network address; a log's file
    char description[256];           // the adapter as the system describes it
    char detail[512];                // the system's own words for systemError
    char mode[256];                  // COM_MODE_FIELD: the mode string
    char fieldText[256];             // the text found in field; where a link leads
    char host[256];                  // a network port's host
    char group[64];                  // COM_PERMISSION: the device's group
    char owner[64];                  // COM_PERMISSION: its owner
    char holders[512];               // COM_BUSY: "<program>\t<pid>\n" for each program holding it
    char lockFile[256];              // COM_BUSY: the lock file
    char adapters[1024];             // COM_NO_DEVICE_OF_ITS_OWN: "<device>\t<description>\n" for
                                     // each adapter (not a built-in port) no COM number means
};

// Which outcome COMOUTCOME tells.
enum ComOutcomeAbout {
    COM_ABOUT_PORT = 0,             // the port's, as COMINFO's first line says it
    COM_ABOUT_REOPENING = 1,        // while COM_WENT_AWAY: the latest try to reopen, COM_NOTHING before one
    COM_ABOUT_LOG = 2,              // LOGFILE's
    COM_ABOUT_TIMESTAMPED_LOG = 3,  // LOGTIMESTAMPS's
    COM_ABOUT_DEVICE_CHECK = 4,     // the latest CHECKDEVICE's: COM_UNKNOWN_KIND or
                                    // COM_LOOP_TAKES_NOTHING for a name it refused, else COM_NOTHING
    COM_ABOUT_ASSIGNMENT = 5,       // where the COM numbers ASSIGNCOM gives are kept, as ASSIGNINFO
                                    // says it: COM_NUMBERS_KEPT, COM_NUMBERS_NOT_KEPT or
                                    // COM_NUMBERS_NOT_KEPT_BY_BUILD; looks at the file again when it
                                    // changed
    COM_ABOUT_COM0 = 16             // + n, n from 0 to 7: what COM number n means now, as COMMEANING
                                    // says it: COM_MEANS or COM_NO_DEVICE_OF_ITS_OWN
};

// Fills *outcome (when not null; every field, fields a code does not name
// 0 or empty, texts zero-terminated) with what COMINFO (or for a COM number
// COMMEANING) says in words about the same: about is a ComOutcomeAbout.
// Returns the code, as outcome->code has it; -1 for an about it does not
// know, leaving *outcome alone. Cheap enough for every receive poll, except
// about a COM number, which looks at the ports present, and about the
// assignment, which looks at the file that keeps them.
std::int32_t COMOUTCOME(std::int32_t about, struct ComOutcome* outcome);

// The serial ports present now, one line each, tab-separated, in UTF-8:
// "<COM numbers that mean it, comma-separated, maybe none>\t<device>\t
// <stable path such as /dev/serial/by-id/..., maybe empty>\t<description>\n",
// and last the loopback plug loop://, which is always there. A description
// is the maker's (from the adapter), or for a built-in port with none of its
// own exactly "built-in serial port", for loop:// exactly "the loopback
// plug": fixed words a caller may put in its user's language. ComOutcome's
// description and adapters use the same. A build without
// a port list lists nothing.
// Written zero-terminated into text (at most size bytes, cut at a character
// boundary). Returns the length the whole list needs, without the zero, so
// a caller with too small a buffer can ask again.
std::int32_t LISTPORTS(char* text, std::int32_t size);

// A number that changes whenever a port comes or goes or a COM number is
// given or freed. Looks only at what the system announced, so it is cheap
// enough to call once a second.
std::int32_t PORTCHANGES();

// What COM number n means now, in words for a person (UTF-8, written like
// COMINFO's): the device, its description, whether it is present and where
// that meaning comes from; with no device of its own, what OPENCOM would do
// and how to choose one. Returns 1 when the device is present, 0 when it is
// not, -1 when the library cannot tell, -2 when n has no device of its own.
std::int32_t COMMEANING(std::int32_t comNumber, char* text, std::int32_t size);

// Gives the present port at device (as LISTPORTS names it, or a link to it,
// or loop://) COM number n (0 to 7) for good: it keeps n when replugged in any
// socket and after a restart, and whatever other number it had is freed. A
// null or empty device frees n. Applies at the next OPENCOM. Returns
//   1  done, and kept in the user's configuration for later runs;
//   2  done for this run only: the configuration cannot keep it (its file is
//      not the terminal's, or cannot be written), and is left as it is;
//      COMOUTCOME(COM_ABOUT_ASSIGNMENT, ...) tells why;
//   0  nothing changed: the device is not present, or n is outside 0 to 7.
std::int32_t ASSIGNCOM(std::int32_t comNumber, const char* device);

// Where the COM numbers ASSIGNCOM gives are kept, or why they cannot be and
// what to do, in words for a person (UTF-8, written like COMINFO's). In
// English; COMOUTCOME(COM_ABOUT_ASSIGNMENT, ...) gives the same as data.
// Returns 1 when they are kept for later runs, 0 when they last for this run
// only, -1 in a build that keeps none.
std::int32_t ASSIGNINFO(char* text, std::int32_t size);

// Makes COM number n mean device (a path, or loop://) for this run, before
// anything else; the program's command line comes here. A null or empty
// device takes that back. Returns 1.
std::int32_t OVERRIDECOM(std::int32_t comNumber, const char* device);

// Whether device names a port of a kind the library opens: a device path,
// loop://, or a remote port where the build has them. Whether that port is
// there is for OPENCOM to find. Returns 1 when it is such a name; 0 for a
// null or empty name and for a name KIND://... of any other kind, with the
// reason and the kinds there are written into text as COMINFO writes (e.g.
// "bogus:// is not a kind of port this terminal opens; name a device path,
// loop://, ..."). OPENCOM fails on such a device with the same reason.
std::int32_t CHECKDEVICE(const char* device, char* text, std::int32_t size);
// From now on appends every byte that READBYTE hands out, raw and unchanged,
// to the file at path (a file name as the system's fopen takes it; created
// when missing, never truncated): a file, a FIFO or a character device. What
// was read is written through to the disk at least each time INBUFFER finds
// nothing waiting, so a crash or a power cut loses at most the bytes read
// since. Never waits: a FIFO without a reader is tried again each time
// INBUFFER finds nothing waiting, and logged to once a reader has come. A
// file moved away from path or deleted is noticed at the next write, and
// path is opened again. Writing never raises SIGPIPE in the program. A null
// or empty path stops logging. Returns 1 when the file is open for
// appending or is a FIFO waiting for its reader, 0 when it cannot be opened
// or no path was given. As long as a log was asked for, COMINFO's text ends
// in a second line saying where the bytes go, or why they do not: a file
// that could not be opened, or a write that failed later, say because the
// reader of a pipe went away (logging stops then, which is also said once on
// stderr in the program's name; the port goes on either way).
std::int32_t LOGFILE(const char* path);

// As LOGFILE, to a second log of its own beside it, but written for people
// (and for tio's and hexdump's users): in place of the raw bytes, one line
// for each chunk the device gave, its time (local, to the millisecond), two
// blanks, then its bytes READBYTE handed out as upper-case hex pairs one
// blank apart:
//   2026-12-24 11:20:14.123  48 49 0D 0A
// A chunk is what one read from the device gave; a network port is read
// when INBUFFER asks, so there a chunk is what one INBUFFER found. A line
// ends each time INBUFFER finds nothing waiting, so a chunk read over two
// polls goes on in a second line with the same time. COMINFO's line about
// this log begins "timestamped log: ". Returns as LOGFILE does.
std::int32_t LOGTIMESTAMPS(const char* path);

// When the byte READBYTE gave last was read from the device: the wall
// clock taken as the library read the chunk the byte came in (as the
// operating system handed it over), in milliseconds since 1970-01-01 UTC,
// written to *msSinceEpoch (when not null). Returns 1 then; 0, leaving
// *msSinceEpoch alone, when READBYTE has given no byte since the latest
// OPENCOM. Kept per chunk, not per byte, so it costs the reading nothing;
// meant to be asked once a line, after READBYTE gave the line's first byte.
// A port read continuously (a device path) has the time of each read of
// its reader; a network port the time of the INBUFFER that found the bytes;
// loop:// the time the bytes were sent. After CLOSECOM or a device that
// went away it still tells the last byte's time.
std::int32_t RECEIVEDAT(std::int64_t* msSinceEpoch);
}
