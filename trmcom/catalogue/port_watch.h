// SPDX-License-Identifier: GPL-3.0-or-later
// Tells, cheaply enough to ask every second, whether serial ports may have
// come or gone since the last question.
#pragma once

#include <memory>

namespace trmcom {

class PortWatch {
public:
    PortWatch();
    ~PortWatch();
    PortWatch(const PortWatch&) = delete;
    PortWatch& operator=(const PortWatch&) = delete;

    bool changed();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace trmcom
