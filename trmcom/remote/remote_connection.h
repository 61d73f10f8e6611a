// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP connection to a serial server: the host's name looked up and
// connected to within a few seconds, a stop requested ending the wait early.
#pragma once

#include "outcome.h"
#include "remote_address.h"

#include <chrono>
#include <stop_token>
#include <string>

namespace trmcom {

using RemoteClock = std::chrono::steady_clock;

// The window waits for an open; this keeps that wait to a few seconds.
constexpr auto connectTime = std::chrono::seconds(3);

int millisecondsUntil(RemoteClock::time_point deadline);

// A connected non-blocking socket, or -1 with the reason.
int connectTo(const RemoteAddress& address, Outcome& why, const std::stop_token& stop);

}  // namespace trmcom
