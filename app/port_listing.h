// SPDX-License-Identifier: GPL-3.0-or-later
// What --list-ports prints: every COM number that means a device, then the
// ports that have none yet, and how to give them one.
#pragma once

#include <QString>

QString portListing();
