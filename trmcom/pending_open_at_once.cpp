// SPDX-License-Identifier: GPL-3.0-or-later
// Where no device opens slowly, a reopen runs at once in the caller.
#include "pending_open.h"

#include <utility>

namespace trmcom {

struct PendingOpen::Shared {
    std::optional<OpenResult> result;
};

PendingOpen::PendingOpen(const DeviceOpener& open, const std::string& path, const LineSettings& settings)
    : shared_(std::make_shared<Shared>())
{
    shared_->result = open(path, settings, {});
}

PendingOpen::~PendingOpen() = default;

std::optional<OpenResult> PendingOpen::take() { return std::exchange(shared_->result, std::nullopt); }

}  // namespace trmcom
