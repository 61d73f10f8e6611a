// SPDX-License-Identifier: GPL-3.0-or-later
// A reopen that may take a while (a network connection to a server that is
// not back yet) runs beside the window's thread, which asks each poll
// whether it has finished. Other devices open at once, in the caller.
#pragma once

#include "device_opener.h"

#include <memory>
#include <optional>

namespace trmcom {

class PendingOpen {
public:
    PendingOpen(const DeviceOpener& open, const std::string& path, const LineSettings& settings);
    ~PendingOpen();
    PendingOpen(const PendingOpen&) = delete;
    PendingOpen& operator=(const PendingOpen&) = delete;

    // The outcome once the opening has finished, else nothing. Dropping a
    // pending open leaves it to finish on its own and throws its device away.
    std::optional<OpenResult> take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace trmcom
