// SPDX-License-Identifier: GPL-3.0-or-later
// The serial ports present now, as the library lists them (LISTPORTS).
#pragma once

#include <QList>
#include <QString>

struct ListedPort {
    QString device;
    QString stablePath;  // such as /dev/serial/by-id/..., maybe empty
    QString description;
    QList<int> comNumbers;
};

// The loopback plug loop:// last, which is always there. Descriptions as
// portDescription gives them.
QList<ListedPort> presentPorts();

// A port's description as the library gives it, in the user's language: the
// two the library words itself (a built-in port without one of its own, the
// loopback plug) translated; a maker's own, such as "FT232R USB UART", as it is.
QString portDescription(const QString& fromLibrary);

// A device as the window names it to a person: its path, and its
// description after it in brackets where it has one ("/dev/ttyUSB0 (FT232R)").
QString describedDevice(const QString& device, const QString& description);
