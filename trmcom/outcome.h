// SPDX-License-Identifier: GPL-3.0-or-later
// What happened, as data: the one shape in which the port, its devices and
// the logs report an outcome, with the codes COMOUTCOME hands on. Words are
// for whoever shows it; COMINFO's English is englishText().
#pragma once

#include "TRMCOMdec.h"
#include "device_holders.h"
#include "line_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace trmcom {

struct Outcome {
    int code = COM_NOTHING;
    int comNumber = -1;
    int source = COM_SOURCE_NONE;
    int note = 0;
    int cause = 0;
    int field = 0;
    int flags = 0;
    int systemError = 0;
    int seconds = 0;
    int netPort = 0;
    int line = 0;
    std::optional<LineSettings> asked;
    std::optional<LineSettings> settings;
    std::string device;
    std::string description;
    std::string detail;  // the system's words for systemError
    std::string mode;
    std::string fieldText;
    std::string host;
    std::string group;
    std::string owner;
    std::vector<Holder> holders;
    std::string lockFile;
    std::vector<std::pair<std::string, std::string>> adapters;  // device, description

    bool failed() const { return code >= COM_MODE_FIELD; }
    bool has(int flag) const { return (flags & flag) != 0; }
};

inline Outcome outcomeOf(int code)
{
    Outcome outcome;
    outcome.code = code;
    return outcome;
}

// A failure with the system's code and its words.
inline Outcome systemOutcome(int code, int systemError, std::string detail)
{
    Outcome outcome = outcomeOf(code);
    outcome.systemError = systemError;
    outcome.detail = std::move(detail);
    return outcome;
}

// The cause and remedy of a device's failure (open or lost), without the
// COM number and device: "busy: minicom (pid 12) holds it. Close ...".
std::string failureText(const Outcome& outcome);
// How the open line runs, for COMINFO: "1200 baud, 7N2 (a pseudo-terminal: no modem lines)".
std::string inForceText(const Outcome& outcome);
// A log's outcome in words, as COMINFO's second and third line say it.
std::string logText(const Outcome& outcome);
// Where the COM numbers given are kept, or why they cannot be and what to do, as ASSIGNINFO says it.
std::string keepingText(const Outcome& outcome);

// The outcome in the C interface's shape.
void copyOutcome(const Outcome& outcome, ComOutcome& into);

}  // namespace trmcom
