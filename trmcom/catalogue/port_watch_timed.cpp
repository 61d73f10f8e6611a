// SPDX-License-Identifier: GPL-3.0-or-later
// Without udev the ports are listed again every few seconds when asked.
#include "port_watch.h"

#include <chrono>

namespace trmcom {

struct PortWatch::State {
    std::chrono::steady_clock::time_point next;
};

PortWatch::PortWatch() : state_(std::make_unique<State>()) {}
PortWatch::~PortWatch() = default;

bool PortWatch::changed()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < state_->next)
        return false;
    state_->next = now + std::chrono::seconds(3);
    return true;
}

}  // namespace trmcom
