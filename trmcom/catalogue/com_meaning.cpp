// SPDX-License-Identifier: GPL-3.0-or-later
#include "com_meaning.h"

#include "device_opener.h"

#include <cstdlib>
#include <map>

namespace trmcom {
namespace {

// meaningOutcome passes the source on as a plain int, so the enumerators have to keep the values
// of the C constants.
static_assert(static_cast<int>(Source::Platform) == COM_SOURCE_PLATFORM,
              "the sources as the C interface numbers them");

// The loopback plug is always there and may be given a number like a port.
const std::string loopback = "loop://";

// The map is created at its first use, so it does not depend on the order in which files
// initialise their globals.
std::map<int, std::string>& commandLinePorts()
{
    static std::map<int, std::string> ports;
    return ports;
}

std::string comName(int comNumber) { return "COM" + std::to_string(comNumber); }

std::string variableOf(int comNumber) { return "TELMUR_COM" + std::to_string(comNumber); }

// A variable that is set but empty counts as not set, so the number falls through to the next
// source.
std::string environmentPort(int comNumber)
{
    const char* named = std::getenv(variableOf(comNumber).c_str());
    return named && *named ? named : std::string{};
}

// Finds a listed port by its file key instead of the spelling of its path. A path without a key
// matches nothing. The pointer leads into the catalogue's own list, so use it before the ports are
// listed again.
const PresentPort* presentAt(PortCatalogue& catalogue, const std::string& path)
{
    const std::string fileKey = catalogue.fileKey(path);
    if (fileKey.empty())
        return nullptr;
    for (const PresentPort& port : catalogue.present())
        if (port.fileKey == fileKey)
            return &port;
    return nullptr;
}

// Finds a device by what it is rather than where it is, so it is recognised under a new path. The
// pointer is as short-lived as that of presentAt.
const PresentPort* presentWithIdentity(PortCatalogue& catalogue, const std::string& identity)
{
    for (const PresentPort& port : catalogue.present())
        if (port.identity == identity)
            return &port;
    return nullptr;
}

// A device the command line or the environment names by its path.
void describeNamedDevice(Meaning& meaning)
{
    // The loopback plug is no file and in no port list, so it is declared present without asking
    // the catalogue.
    if (meaning.device == loopback) {
        meaning.present = true;
        return;
    }
    // Without a catalogue, present stays unset. That means "unknown" and is reported differently
    // from "not present".
    PortCatalogue* catalogue = portCatalogue();
    if (!catalogue)
        return;
    // A path can have a file key without being among the listed ports; it is then present but has
    // no description.
    meaning.present = !catalogue->fileKey(meaning.device).empty();
    if (const PresentPort* port = presentAt(*catalogue, meaning.device))
        meaning.description = port->description;
}

std::string described(const PresentPort& port)
{
    return port.device + (port.description.empty() ? "" : " (" + port.description + ")");
}

// The separator goes in only once there is text before it, so {"2", "5"} with "," gives "2,5" and
// an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Asks meaningOf for each number in turn, so numbers from every source are found, and one port may
// have several. Numbers whose device is absent or of unknown presence are left out.
std::vector<int> numbersOf(PortCatalogue& catalogue, const PresentPort& port)
{
    std::vector<int> numbers;
    for (int n = 0; n < comNumbers; ++n) {
        const Meaning meaning = meaningOf(n);
        if (meaning.present.value_or(false) && catalogue.fileKey(meaning.device) == port.fileKey)
            numbers.push_back(n);
    }
    return numbers;
}

std::string otherWays(int comNumber)
{
    return "start with --port " + std::to_string(comNumber) + "=DEVICE or set " + variableOf(comNumber);
}

std::string adapterList(const std::vector<PresentPort>& adapters)
{
    std::vector<std::string> names;
    names.reserve(adapters.size());
    for (const PresentPort& adapter : adapters)
        names.push_back(described(adapter));
    return joined(names, ", ");
}

}  // namespace

// An empty device removes the setting, and the number then takes its meaning from the next source
// in meaningOf.
void setCommandLinePort(int comNumber, const std::string& device)
{
    if (device.empty())
        commandLinePorts().erase(comNumber);
    else
        commandLinePorts()[comNumber] = device;
}

// Resolves a number by trying the sources in order: command line, environment, remembered devices,
// platform name. The first that names a device wins even if that device is absent; there is no
// falling back to a later one. With TELMUR_COM2 set, for example, a device remembered for COM2 is
// ignored until the variable is gone. If no source applies, the result has only its number filled
// in.
Meaning meaningOf(int comNumber)
{
    Meaning meaning;
    meaning.comNumber = comNumber;
    if (auto given = commandLinePorts().find(comNumber); given != commandLinePorts().end()) {
        meaning.source = Source::CommandLine;
        meaning.device = given->second;
        describeNamedDevice(meaning);
        return meaning;
    }
    if (std::string named = environmentPort(comNumber); !named.empty()) {
        meaning.source = Source::Environment;
        meaning.device = named;
        describeNamedDevice(meaning);
        return meaning;
    }
    PortCatalogue* catalogue = portCatalogue();
    if (catalogue) {
        const auto remembered = catalogue->remembered();
        if (auto kept = remembered.find(comNumber); kept != remembered.end()) {
            meaning.source = Source::Remembered;
            meaning.identity = kept->second.identity;
            // For the loopback plug the identity is also the device name, as assignCom stores it.
            // A search among the listed ports would call it absent.
            if (meaning.identity == loopback) {
                meaning.device = loopback;
                meaning.present = true;
                return meaning;
            }
            // The identity decides, so a device moved to another socket is found at its present
            // path. If it is unplugged, the stored path and description still name it for the
            // messages.
            const PresentPort* port = presentWithIdentity(*catalogue, meaning.identity);
            meaning.present = port != nullptr;
            meaning.device = port ? port->device : kept->second.device;
            meaning.description = port ? port->description : kept->second.description;
            return meaning;
        }
    }
    // No variable is set for this number here, so this is the platform's name.
    const std::string platform = devicePath(comNumber);
    if (platform.empty())
        return meaning;
    // Nothing can tell whether the port is there, so the platform's name is passed on with its
    // presence left unknown.
    if (!catalogue) {
        meaning.source = Source::Platform;
        meaning.device = platform;
        return meaning;
    }
    // Every PC registers placeholder UARTs; only one that is really there counts.
    if (const PresentPort* port = presentAt(*catalogue, platform)) {
        meaning.source = Source::Platform;
        meaning.device = platform;
        meaning.description = port->description;
        meaning.present = true;
    }
    return meaning;
}

// Keeps the listed ports that are not built in and that no command line setting, variable or
// remembered entry refers to. A remembered device counts as numbered even if another source
// currently overrides its number.
std::vector<PresentPort> adaptersWithoutNumber()
{
    PortCatalogue* catalogue = portCatalogue();
    if (!catalogue)
        return {};
    std::vector<std::string> named;
    for (int n = 0; n < comNumbers; ++n) {
        // The count is asked first because operator[] would insert an empty entry, which meaningOf
        // would then take for a command line setting.
        for (const std::string& path :
             {environmentPort(n), commandLinePorts().count(n) ? commandLinePorts()[n] : ""})
            if (!path.empty())
                named.push_back(catalogue->fileKey(path));
    }
    const auto remembered = catalogue->remembered();
    std::vector<PresentPort> adapters;
    for (const PresentPort& port : catalogue->present()) {
        bool numbered = port.builtIn;
        for (const auto& [n, kept] : remembered)
            numbered = numbered || kept.identity == port.identity;
        for (const std::string& path : named)
            numbered = numbered || path == port.fileKey;
        if (!numbered)
            adapters.push_back(port);
    }
    return adapters;
}

// Gives the number a device only when no source names one and exactly one adapter is unclaimed.
// With two or more the choice is left to the user. On success the meaning is rewritten to match
// what was remembered, so the caller need not resolve the number again.
bool assignTheOneAdapter(Meaning& meaning)
{
    if (meaning.source != Source::None)
        return false;
    const std::vector<PresentPort> adapters = adaptersWithoutNumber();
    if (adapters.size() != 1)
        return false;
    // Refers to the local copy of the list, so it stays valid while remember changes the
    // catalogue. An adapter was found, so portCatalogue() is not null below.
    const PresentPort& adapter = adapters.front();
    // Given for this run even where the configuration cannot keep it; Open's
    // word and the COM selector's tool tip then say so.
    portCatalogue()->remember(meaning.comNumber, {adapter.identity, adapter.device, adapter.description});
    meaning.source = Source::Remembered;
    meaning.device = adapter.device;
    meaning.description = adapter.description;
    meaning.identity = adapter.identity;
    meaning.present = true;
    return true;
}

// A build without a catalogue is treated like one that cannot keep numbers, so the text always
// says how long an assignment lasts.
std::string keptFor()
{
    PortCatalogue* catalogue = portCatalogue();
    const Outcome keeping = catalogue ? catalogue->keeping() : outcomeOf(COM_NUMBERS_NOT_KEPT_BY_BUILD);
    return keeping.code == COM_NUMBERS_KEPT ? "from now on" : "for this run only. " + keepingText(keeping);
}

// Updates the stored path and description after a remembered device has turned up elsewhere.
// Meanings from other sources and devices not known to be present are left alone.
void rememberWhereSeen(const Meaning& meaning)
{
    PortCatalogue* catalogue = portCatalogue();
    if (!catalogue || meaning.source != Source::Remembered || !meaning.present.value_or(false))
        return;
    const RememberedPort seen{meaning.identity, meaning.device, meaning.description};
    const auto remembered = catalogue->remembered();
    // Stores only if something differs, and only while the number still has an entry, so a number
    // forgotten in the meantime does not come back.
    if (auto kept = remembered.find(meaning.comNumber); kept != remembered.end() && !(kept->second == seen))
        catalogue->remember(meaning.comNumber, seen);
}

// Gives a number to a present device or, with an empty device, takes it away. Numbers outside 0 to
// comNumbers - 1, and devices neither present nor the loopback plug, change nothing. ThisRunOnly
// means that the change applies but at least one part of it could not be kept.
Assigned assignCom(int comNumber, const std::string& device)
{
    PortCatalogue* catalogue = portCatalogue();
    if (!catalogue || comNumber < 0 || comNumber >= comNumbers)
        return Assigned::Nothing;
    const auto outcome = [](bool kept) { return kept ? Assigned::Kept : Assigned::ThisRunOnly; };
    if (device.empty())
        return outcome(catalogue->forget(comNumber));
    const PresentPort* port = presentAt(*catalogue, device);
    if (!port && device != loopback)
        return Assigned::Nothing;
    // The loopback plug is not in the port list, so a port is made up for it, with the identity
    // that meaningOf looks for.
    const PresentPort chosen = port ? *port : PresentPort{loopback, "", "", loopback, loopback, false};
    // Turns false as soon as one change cannot be kept. In the conditions below the catalogue call
    // stands before &&, so it is carried out even after an earlier one failed.
    bool kept = true;
    // A device has one COM number, as on the platform these numbers come from.
    for (const auto& [other, remembered] : catalogue->remembered())
        if (other != comNumber && remembered.identity == chosen.identity)
            kept = catalogue->forget(other) && kept;
    return outcome(catalogue->remember(comNumber, {chosen.identity, chosen.device, chosen.description})
                   && kept);
}

Outcome meaningOutcome(const Meaning& meaning)
{
    Outcome o = outcomeOf(meaning.source == Source::None ? COM_NO_DEVICE_OF_ITS_OWN : COM_MEANS);
    o.comNumber = meaning.comNumber;
    o.source = static_cast<int>(meaning.source);
    o.device = meaning.device;
    o.description = meaning.description;
    // Three states go into two flags: unknown sets one, present sets the other, and a device known
    // to be absent sets neither.
    if (!meaning.present)
        o.flags |= COM_PRESENCE_UNKNOWN;
    else if (*meaning.present)
        o.flags |= COM_PRESENT;
    for (const PresentPort& adapter : adaptersWithoutNumber())
        o.adapters.emplace_back(adapter.device, adapter.description);
    return o;
}

std::string nameOf(const Meaning& meaning)
{
    return comName(meaning.comNumber) + " = " + meaning.device
           + (meaning.description.empty() ? "" : " (" + meaning.description + ")");
}

std::string sourceText(const Meaning& meaning)
{
    switch (meaning.source) {
    case Source::CommandLine:
        return "set on the command line (--port " + std::to_string(meaning.comNumber) + "=" + meaning.device
               + ")";
    case Source::Environment: return "set by the environment (" + variableOf(meaning.comNumber) + ")";
    case Source::Remembered: return "remembered for this device";
    case Source::Platform: return "the platform's own port";
    // None shares the return after the switch, which also gives the function a value on every
    // path.
    case Source::None: break;
    }
    return "no device of its own";
}

// Always ends in something the user can do: name a device by option or variable, plug in an
// adapter, or pick one of the ports listed.
std::string choosingText(int comNumber)
{
    PortCatalogue* catalogue = portCatalogue();
    if (!catalogue)
        return "To choose a device, " + otherWays(comNumber) + " to a device path, or to loop://.";
    // A copy: looking up the numbers may list the ports afresh.
    const std::vector<PresentPort> present = catalogue->present();
    if (present.empty())
        return "No serial port is present: plug in the adapter, or " + otherWays(comNumber) + ".";
    std::vector<std::string> listed;
    for (const PresentPort& port : present) {
        std::vector<std::string> numbers;
        for (int n : numbersOf(*catalogue, port))
            numbers.push_back(comName(n));
        // A port with the numbers 2 and 5 reads "COM2, COM5 = " and its device; one without any
        // reads "no COM number" after the device.
        listed.push_back(numbers.empty() ? described(port) + ", no COM number"
                                         : joined(numbers, ", ") + " = " + described(port));
    }
    return "Present: " + joined(listed, "; ") + ". Give one of them " + comName(comNumber) + ", or "
           + otherWays(comNumber) + ".";
}

std::string meaningText(const Meaning& meaning)
{
    if (meaning.source == Source::None) {
        const std::vector<PresentPort> adapters = adaptersWithoutNumber();
        const std::string start = comName(meaning.comNumber) + ": no device of its own.\n";
        // Announces what assignTheOneAdapter would do, under the same condition of exactly one
        // unclaimed adapter; the two must change together.
        if (adapters.size() == 1)
            return start + "Open gives it " + described(adapters.front())
                   + ", the one adapter without a COM number.";
        if (adapters.size() > 1)
            return start + "Adapters without a COM number: " + adapterList(adapters) + ". Give one of them "
                   + comName(meaning.comNumber) + ".";
        return start + choosingText(meaning.comNumber);
    }
    std::string text = nameOf(meaning);
    // When the presence is unknown, neither word is added.
    if (meaning.present)
        text += *meaning.present ? ", present" : ", not present";
    return text + "\n" + sourceText(meaning);
}

// Explains a failed Open. A remembered device only has to be plugged in again; otherwise two or
// more unclaimed adapters are listed to choose from, and the remaining cases get the general
// advice of choosingText.
std::string noDeviceText(const Meaning& meaning)
{
    const std::string name = comName(meaning.comNumber);
    if (meaning.source == Source::Remembered)
        return nameOf(meaning) + " is not present. Plug it in: it keeps " + name + " in any socket. "
               + choosingText(meaning.comNumber);
    const std::vector<PresentPort> adapters = adaptersWithoutNumber();
    if (adapters.size() > 1)
        return name + ": no device of its own, and " + std::to_string(adapters.size())
               + " adapters have no COM number: " + adapterList(adapters) + ". Give one of them " + name
               + ", or " + otherWays(meaning.comNumber) + ".";
    return name + ": no device of its own. " + choosingText(meaning.comNumber);
}

// Gives one line per port with four fields separated by tabs: numbers, device, stable path and
// description. A port without a number starts with an empty field. The loopback plug comes last
// with an empty stable path. Without a catalogue the whole text is empty, that line included.
std::string portListText()
{
    PortCatalogue* catalogue = portCatalogue();
    if (!catalogue)
        return {};
    std::string text;
    // Loops over a copy, because numbersOf looks up ports itself and may cause the catalogue's
    // list to be rebuilt.
    for (const PresentPort& port : std::vector<PresentPort>(catalogue->present())) {
        std::vector<std::string> numbers;
        for (int n : numbersOf(*catalogue, port))
            numbers.push_back(std::to_string(n));
        text += joined(numbers, ",") + "\t" + port.device + "\t" + port.stablePath + "\t" + port.description
                + "\n";
    }
    std::vector<std::string> numbers;
    // The loopback plug is not a listed port, so its numbers are found by comparing the device
    // name instead of through numbersOf.
    for (int n = 0; n < comNumbers; ++n)
        if (meaningOf(n).device == loopback)
            numbers.push_back(std::to_string(n));
    return text + joined(numbers, ",") + "\t" + loopback + "\t\tthe loopback plug\n";
}

}  // namespace trmcom
