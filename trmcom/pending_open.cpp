// SPDX-License-Identifier: GPL-3.0-or-later
#include "pending_open.h"

#include <mutex>
#include <utility>

namespace trmcom {

struct PendingOpen::Shared {
    std::mutex mutex;
    std::optional<OpenResult> result;
};

PendingOpen::PendingOpen(const DeviceOpener& open, const std::string& path, const LineSettings& settings)
    : shared_(std::make_shared<Shared>())
{
    if (!opensSlowly(path)) {
        shared_->result = open(path, settings, {});
        return;
    }
    // Everything is captured by value, since the references passed in may be gone before the
    // thread ends.
    opening_ = std::jthread([shared = shared_, open, path, settings](std::stop_token stop) {
        auto opened = open(path, settings, std::move(stop));
        // Locked only once the opening is over, so take() never waits out a slow connection.
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(opened);
    });
}

PendingOpen::~PendingOpen() = default;

std::optional<OpenResult> PendingOpen::take()
{
    std::lock_guard lock(shared_->mutex);
    // Leaves nothing behind, so a result is handed out once.
    return std::exchange(shared_->result, std::nullopt);
}

}  // namespace trmcom
