// SPDX-License-Identifier: GPL-3.0-or-later
// A receive view's lines with the time each arrived, for "Save with
// Timestamps…": each line that shows received bytes after the local time its
// first byte was read, "HH:MM:SS.mmm" and a blank, then the line as the view
// shows it; a line that shows none (typed, or the empty line waiting for the
// next byte) as it is.
#pragma once

#include "line_times.h"
#include "saved_lines.h"

#include <QString>
#include <functional>
#include <optional>

SavedLines timedLines(int lines, std::function<QString(int)> line,
                      std::function<std::optional<LineBytes>(int)> bytesOf, const LineTimes& times);

// The timed lines of a view's store (CompactLines, TextLines), valid while it is.
template <class Lines> SavedLines timedLines(const Lines& lines)
{
    return timedLines(
        lines.lines(), [&lines](int i) { return lines.line(i); },
        [&lines](int i) { return lines.bytesOf(i); }, lines.received().lineTimes());
}
