// SPDX-License-Identifier: GPL-3.0-or-later
// When each line of the receive views arrived: the time (to the millisecond,
// as the library read it from the device) of the byte each line begins with.
//
// A time is noted only where a line begins, and only where it differs from
// the time noted before it: a flood read in one go costs one note, a slow
// line a note for each line that began in a read of its own. So the time of
// any byte a line begins with is that of the last note at or before it,
// exact to the read the byte came in, for both views from one list.
//
// The notes sit in blocks of up to 64, each block holding its first note
// whole and every further note as its distance from the note before, in as
// few bytes as it needs (7 bits a byte); a note is then about two bytes, and
// a byte's time is a binary search over the blocks and a walk through at
// most 63 notes.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <vector>

// The received bytes a line holds: first (where it begins) up to end.
struct LineBytes {
    qsizetype first = 0;
    qsizetype end = 0;
    friend bool operator==(const LineBytes&, const LineBytes&) = default;
};

class LineTimes {
public:
    // The receive poll's side. After a line of a view ended, the next byte
    // that view takes begins its next line; after a Clear both views wait
    // for one. The text view takes no code 0 or 10.
    // Whether a view waits for the first byte of its next line.
    bool awaited() const { return awaited_ != 0; }
    bool begins(std::uint8_t byte) const
    {
        return awaited_ != 0 && ((awaited_ & decimal) != 0 || shownAsText(byte));
    }
    // The byte at position begins a line, and was read at msSinceEpoch.
    void begun(qsizetype position, std::uint8_t byte, qint64 msSinceEpoch)
    {
        // Any byte begins the decimal line; only one it shows, the text line.
        awaited_ = shownAsText(byte) ? 0 : static_cast<std::uint8_t>(awaited_ & text);
        if (blocks_.empty() || msSinceEpoch != lastMs_)
            note(position, msSinceEpoch);
    }
    void decimalLineEnded() { awaited_ |= decimal; }
    void textLineEnded() { awaited_ |= text; }

    // When the byte at position was read, for a byte a line begins with;
    // for another byte, the time of the last one before it that began a
    // line. None before the first.
    std::optional<qint64> at(qsizetype position) const;

    // Forgets every time; the next bytes begin a line of each view.
    void clear();
    // What the times take, in bytes.
    qsizetype heldBytes() const;

private:
    static constexpr std::uint8_t decimal = 1;
    static constexpr std::uint8_t text = 2;
    static constexpr int notesABlock = 64;
    static bool shownAsText(std::uint8_t byte) { return byte != 0 && byte != 10; }

    struct Block {
        qsizetype position;  // its first note's
        qint64 ms;
        std::uint32_t from;  // where its further notes begin in steps_
    };
    void note(qsizetype position, qint64 ms);

    std::vector<Block> blocks_;
    std::vector<std::uint8_t>
        steps_;  // each note after a block's first: the distance in position, then in time
    int inLastBlock_ = 0;
    qsizetype lastPosition_ = 0;
    qint64 lastMs_ = 0;
    std::uint8_t awaited_ = decimal | text;
};
