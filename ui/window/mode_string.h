// SPDX-License-Identifier: GPL-3.0-or-later
// The one text that OPENCOM takes: "COM<n>:<baud>,<parity>,<bits>,<stop>".
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The selector texts go in as the user left them, untrimmed and unchecked,
// in the terminal's code page.
QByteArray modeString(std::int32_t comNumber, const QString& baud, const QString& parity,
                      const QString& dataBits, const QString& stopBits);
