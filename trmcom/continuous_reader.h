// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of the port's own that drains a device continuously, beside the
// window's thread, as a serial driver's input queue does: between two
// polls the bytes wait here, not in the system's small queue, where a UART
// without flow control would lose them.
#pragma once

#include "device.h"
#include "held_bytes.h"

#include <memory>

namespace trmcom {

// What the reader holds at most. Beyond it the reader stops reading, so the
// system's queue fills and its flow control holds the sender back.
inline constexpr std::size_t heldAtMost = HeldBytes::atMost;

// The device with a reader of its own when it can be drained so, else the
// device as it is, read when the poll asks.
std::unique_ptr<Device> drainContinuously(std::unique_ptr<Device> device);

}  // namespace trmcom
