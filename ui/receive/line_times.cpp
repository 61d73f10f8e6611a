// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_times.h"

#include <algorithm>

namespace {

// Packs a rising list of positions with their times into delta-coded bytes and looks a time up
// again. note() writes at the end, keeping the last position and time to measure the next steps
// from; at() picks a block by binary search and adds its steps up again. Both must keep the same
// order, position step first, then time step. Positions must not go down, since their distance is
// written unsigned and the search needs sorted blocks.
void putVarint(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    while (value >= 0x80) {
        // The cast keeps the low 8 bits, and the set top bit says more bytes follow: 300 goes out
        // as 0xac, 0x02.
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

std::uint64_t takeVarint(const std::uint8_t*& at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *at++;
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
}

// A clock set back gives a note an earlier time than the one before it: the
// sign goes into the lowest bit, so a small step either way stays small.
std::uint64_t zigzag(qint64 value)
{
    // The shift by 63 gives all ones for a negative value, which flips the rest: 1 becomes 2, -1
    // becomes 1, -2 becomes 3.
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

qint64 unzigzag(std::uint64_t value)
{
    return static_cast<qint64>(value >> 1) ^ -static_cast<qint64>(value & 1);
}

}  // namespace

void LineTimes::note(qsizetype position, qint64 ms)
{
    if (blocks_.empty() || inLastBlock_ == notesABlock) {
        blocks_.push_back(Block{position, ms, static_cast<std::uint32_t>(steps_.size())});
        inLastBlock_ = 1;
    } else {
        putVarint(steps_, static_cast<std::uint64_t>(position - lastPosition_));
        putVarint(steps_, zigzag(ms - lastMs_));
        ++inLastBlock_;
    }
    lastPosition_ = position;
    lastMs_ = ms;
}

std::optional<qint64> LineTimes::at(qsizetype position) const
{
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), position,
                                        [](qsizetype at, const Block& block) { return at < block.position; });
    if (after == blocks_.begin())
        return std::nullopt;
    const Block& block = *(after - 1);
    const std::uint8_t* step = steps_.data() + block.from;
    const std::uint8_t* end = steps_.data() + (after == blocks_.end() ? steps_.size() : after->from);
    qsizetype notedAt = block.position;
    qint64 ms = block.ms;
    while (step != end) {
        const qsizetype next = notedAt + static_cast<qsizetype>(takeVarint(step));
        const qint64 nextMs = ms + unzigzag(takeVarint(step));
        // A step to the same position does not stop the walk, so the later of two notes there
        // wins.
        if (next > position)
            break;
        notedAt = next;
        ms = nextMs;
    }
    return ms;
}

void LineTimes::clear()
{
    // Fresh lists rather than emptied ones: what a long run took goes back.
    blocks_ = std::vector<Block>();
    steps_ = std::vector<std::uint8_t>();
    inLastBlock_ = 0;
    lastPosition_ = 0;
    lastMs_ = 0;
    awaited_ = decimal | text;
}

qsizetype LineTimes::heldBytes() const
{
    const std::size_t held = blocks_.capacity() * sizeof(Block) + steps_.capacity();
    return static_cast<qsizetype>(held);
}
