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
// number, the device, the cause and what to do. Returns 1 while the port is
// open, -1 after a failed open or while the device is gone, 0 when no port
// was opened or it was closed.
std::int32_t COMINFO(char* text, std::int32_t size);

// The serial ports present now, one line each, tab-separated, in UTF-8:
// "<COM numbers that mean it, comma-separated, maybe none>\t<device>\t
// <stable path such as /dev/serial/by-id/..., maybe empty>\t<description>\n",
// and last the loopback plug loop://, which is always there. A build without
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
//      ASSIGNINFO tells why;
//   0  nothing changed: the device is not present, or n is outside 0 to 7.
std::int32_t ASSIGNCOM(std::int32_t comNumber, const char* device);

// Where the COM numbers ASSIGNCOM gives are kept, or why they cannot be and
// what to do, in words for a person (UTF-8, written like COMINFO's). Returns
// 1 when they are kept for later runs, 0 when they last for this run only,
// -1 in a build that keeps none.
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
