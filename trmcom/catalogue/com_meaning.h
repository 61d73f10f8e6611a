// SPDX-License-Identifier: GPL-3.0-or-later
// Which device a COM number means, and where that meaning comes from: the
// command line beats TELMUR_COM<n>, which beats the number the user gave a
// device, which beats the platform's own port. loop:// is accepted wherever
// a device is.
#pragma once

#include "outcome.h"
#include "port_catalogue.h"

#include <optional>
#include <string>
#include <vector>

namespace trmcom {

// The window reaches COM0 to COM7.
constexpr int comNumbers = 8;

enum class Source { None, CommandLine, Environment, Remembered, Platform };

struct Meaning {
    int comNumber = 0;
    Source source = Source::None;
    std::string device;           // what to open; for an absent remembered device, where it was last seen
    std::string description;      // empty where nothing is known
    std::string identity;         // of a remembered device
    std::optional<bool> present;  // unknown in a build without a catalogue
};

// The command line's assignments, for this run only; an empty device drops one.
void setCommandLinePort(int comNumber, const std::string& device);

Meaning meaningOf(int comNumber);

// Adapters (not built-in ports) that no COM number means.
std::vector<PresentPort> adaptersWithoutNumber();

// Gives a COM number that has no device of its own the one adapter without
// a number, and remembers it. False, and nothing changed, unless exactly one
// such adapter is present.
bool assignTheOneAdapter(Meaning& meaning);

// How long a number given now lasts: "from now on", or "for this run only"
// and why.
std::string keptFor();

// Keeps where a remembered device was last seen, so that while it is away
// the person is told the name they knew it by.
void rememberWhereSeen(const Meaning& meaning);

enum class Assigned { Nothing = 0, Kept = 1, ThisRunOnly = 2 };

// Gives the present port at device (or a link to it), or loop://, the COM
// number, taking it from any other number; an empty device frees the number.
// Nothing when the device is not present or the number is not one of the
// window's; ThisRunOnly when the user's configuration cannot keep it.
Assigned assignCom(int comNumber, const std::string& device);

// What COM number n means now, as data: COM_MEANS or COM_NO_DEVICE_OF_ITS_OWN.
Outcome meaningOutcome(const Meaning& meaning);

// "COM2 = /dev/ttyUSB0 (FTDI FT232R USB UART, A1B2C3)"
std::string nameOf(const Meaning& meaning);
// Where the meaning comes from, in words.
std::string sourceText(const Meaning& meaning);
// All a person needs to know about a COM number now, for its selector's tool tip.
std::string meaningText(const Meaning& meaning);
// The present ports with their COM numbers, and how to give one this number.
std::string choosingText(int comNumber);
// Why a COM number with no device (or an absent one) cannot be opened.
std::string noDeviceText(const Meaning& meaning);

// One line per present port, and last the loopback plug:
// "<COM numbers, comma-separated>\t<device>\t<stable path>\t<description>".
std::string portListText();

}  // namespace trmcom
