// SPDX-License-Identifier: GPL-3.0-or-later
#include "mode_string.h"

#include "code_page.h"

// Joins the number and the four encoded texts with fixed separators: 3, "9600", "N", "8" and "1"
// give "COM3:9600,N,8,1".
QByteArray modeString(std::int32_t comNumber, const QString& baud, const QString& parity,
                      const QString& dataBits, const QString& stopBits)
{
    return "COM" + QByteArray::number(comNumber) + ":" + codepage::encode(baud) + ","
           + codepage::encode(parity) + "," + codepage::encode(dataBits) + "," + codepage::encode(stopBits);
}
