// SPDX-License-Identifier: GPL-3.0-or-later
// A receive view's text with the time each line arrived, for "Save with
// Timestamps…": each line that shows received bytes after the local time its
// first byte was read, "HH:MM:SS.mmm" and a blank, then the line as the view
// shows it; a line that shows none (typed, or the empty line waiting for the
// next byte) as it is. Lines are separated by "\n".
#pragma once

#include "line_times.h"

#include <QString>
#include <functional>
#include <optional>

QString timedText(int lines, const std::function<QString(int)>& line,
                  const std::function<std::optional<LineBytes>(int)>& bytesOf, const LineTimes& times);

// The timed text of a view's store (CompactLines, TextLines).
template <class Lines> QString timedText(const Lines& lines)
{
    return timedText(
        lines.lines(), [&lines](int i) { return lines.line(i); },
        [&lines](int i) { return lines.bytesOf(i); }, lines.received().lineTimes());
}
