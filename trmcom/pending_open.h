// SPDX-License-Identifier: GPL-3.0-or-later
// A reopen that may take a while (a network connection to a server that is
// not back yet) runs in a thread of its own beside the window's, which asks
// each poll whether it has finished. Other devices open at once, in the
// caller.
#pragma once

#include "device_opener.h"

#include <memory>
#include <optional>
#include <thread>

namespace trmcom {

class PendingOpen {
public:
    PendingOpen(const DeviceOpener& open, const std::string& path, const LineSettings& settings);
    ~PendingOpen();
    PendingOpen(const PendingOpen&) = delete;
    PendingOpen& operator=(const PendingOpen&) = delete;

    // The outcome once the opening has finished, else nothing. Dropping a
    // pending open stops it, waits for its thread, and throws its device away.
    std::optional<OpenResult> take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::jthread opening_;  // last: stopped and joined first
};

}  // namespace trmcom
