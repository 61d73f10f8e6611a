// SPDX-License-Identifier: GPL-3.0-or-later
// The tool tip over a line of a receive view: when the line's first byte was
// read from the device, the line's number and where its bytes stand among
// those received since the last Clear, both counted from 1:
//   received on 2026-12-24 at 11:20:14.123
//   Line 12, bytes 340–367
// (in German "empfangen am 24.12.2026 um 11:20:14,123", "Zeile 12, Bytes
// 340–367"). A real tool tip, so a screen reader finds it on the bus.
#pragma once

#include "line_times.h"

#include <QString>
#include <optional>

class QHelpEvent;
class QRect;
class QWidget;

// line counts from 0; bytes are the received ones it shows, if any.
QString lineToolTip(int line, std::optional<LineBytes> bytes, const LineTimes& times);

// Shows that tip for a tool tip event over a view's viewport, for as long as
// the pointer stays in row; no tip where line is -1 (below the last line).
// Returns true: the event is taken.
bool showLineToolTip(const QHelpEvent& event, QWidget* viewport, const QRect& row, int line,
                     std::optional<LineBytes> bytes, const LineTimes& times);

// The same for line of a view's store (CompactLines, TextLines).
template <class Lines>
bool showLineToolTip(const QHelpEvent& event, QWidget* viewport, const QRect& row, int line,
                     const Lines& lines)
{
    return showLineToolTip(event, viewport, row, line, lines.bytesOf(line), lines.received().lineTimes());
}
