// SPDX-License-Identifier: GPL-3.0-or-later
#include "partitioning.h"

#include <algorithm>

// Keeps a sorted list of starts as 16-bit distances from block bases, and edits it in place.
// Appending works at the last block; an insert, removal or shift reads the starts of the affected
// blocks and of the block after them, if there is one, as plain values, changes them, and has
// reblock() pack them again, while later blocks only have their first index or base moved.
// Partition 0 is never removed or shifted, so the first block keeps index 0 and blockOf() finds a
// block for any valid index.
void Partitioning::clear()
{
    // Fresh lists rather than emptied ones: what a long text took is given back.
    blocks_ = std::vector<Block>{Block{0, 0}};
    offsets_ = std::vector<std::uint16_t>{0};
    count_ = 1;
    end_ = 0;
}

std::size_t Partitioning::blockOf(int i) const
{
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), i,
                                        [](int index, const Block& block) { return index < block.first; });
    return static_cast<std::size_t>(after - blocks_.begin() - 1);
}

int Partitioning::partitionOf(qsizetype position) const
{
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), position,
                                        [](qsizetype at, const Block& block) { return at < block.base; });
    if (after == blocks_.begin())
        return 0;
    const auto block = static_cast<std::size_t>(after - blocks_.begin() - 1);
    const qsizetype distance = position - blocks_[block].base;
    const auto first = offsets_.begin() + blocks_[block].first;
    const auto last = offsets_.begin() + blockEnd(block);
    // Empty partitions share a start, and the last of them is chosen: with starts 0, 5, 5, 9,
    // position 5 gives partition 2.
    const auto past = std::upper_bound(first, last, distance,
                                       [](qsizetype at, std::uint16_t offset) { return at < offset; });
    return static_cast<int>(past - offsets_.begin() - 1);
}

void Partitioning::pushStart(qsizetype position)
{
    const Block& last = blocks_.back();
    // The distance must fit in 16 bits: with base 100, a start at 65635 still joins the block, one
    // at 65636 opens a new one.
    if (count_ - last.first < blockSize && position - last.base <= widest) {
        offsets_.push_back(static_cast<std::uint16_t>(position - last.base));
    } else {
        blocks_.push_back(Block{position, count_});
        offsets_.push_back(0);
    }
    ++count_;
}

// The starts of blocks from to to - 1, in order.
std::vector<qsizetype> Partitioning::startsOf(std::size_t from, std::size_t to) const
{
    // The block ends come from first and count_, so callers read the starts before they change
    // either.
    std::vector<qsizetype> starts;
    for (std::size_t block = from; block < to; ++block)
        for (int i = blocks_[block].first; i < blockEnd(block); ++i)
            starts.push_back(blocks_[block].base + offsets_[static_cast<std::size_t>(i)]);
    return starts;
}

// Packs the starts again into as few blocks as they need, so that editing one
// place again and again leaves no trail of small blocks.
void Partitioning::reblock(std::size_t from, std::size_t to, const std::vector<qsizetype>& starts)
{
    // offsets_ must already have one slot for each of these starts; only then do the writes below
    // stay clear of later blocks' offsets.
    const int first = blocks_[from].first;
    std::vector<Block> made;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const int index = first + static_cast<int>(k);
        if (made.empty() || index - made.back().first >= blockSize || starts[k] - made.back().base > widest)
            made.push_back(Block{starts[k], index});
        offsets_[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(starts[k] - made.back().base);
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(from),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(to));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(from), made.begin(), made.end());
}

void Partitioning::insertPartitions(int i, const std::vector<qsizetype>& positions)
{
    Q_ASSERT(i > 0 && i <= count_);
    Q_ASSERT(std::is_sorted(positions.begin(), positions.end()));
    Q_ASSERT(positions.empty() || (start(i - 1) <= positions.front() && positions.back() <= start(i)));
    if (positions.empty())
        return;
    // Looks up i - 1 because i may equal count_, where no partition exists yet.
    const std::size_t from = blockOf(i - 1);
    const std::size_t to = std::min(from + 2, blocks_.size());
    std::vector<qsizetype> starts = startsOf(from, to);
    starts.insert(starts.begin() + (i - blocks_[from].first), positions.begin(), positions.end());
    const auto added = static_cast<int>(positions.size());
    // The zeros only make room, and reblock() writes the real distances. Offsets of later blocks
    // slide along unchanged, as their bases stay.
    offsets_.insert(offsets_.begin() + i, positions.size(), 0);
    count_ += added;
    for (std::size_t later = to; later < blocks_.size(); ++later)
        blocks_[later].first += added;
    reblock(from, to, starts);
}

void Partitioning::removePartitions(int i, int count)
{
    Q_ASSERT(i > 0 && count >= 0 && i + count <= count_);
    if (count == 0)
        return;
    const std::size_t from = blockOf(i - 1);
    // Goes one block past the one holding the last removed start, so what is left can merge with
    // its neighbour.
    const std::size_t to = std::min(blockOf(i + count - 1) + 2, blocks_.size());
    std::vector<qsizetype> starts = startsOf(from, to);
    const int at = i - blocks_[from].first;
    starts.erase(starts.begin() + at, starts.begin() + at + count);
    offsets_.erase(offsets_.begin() + i, offsets_.begin() + i + count);
    count_ -= count;
    for (std::size_t later = to; later < blocks_.size(); ++later)
        blocks_[later].first -= count;
    reblock(from, to, starts);
}

void Partitioning::insertText(int i, qsizetype delta)
{
    Q_ASSERT(i >= 0 && i < count_);
    end_ += delta;
    // Growing the last partition moves no start, so only the end changes.
    if (i + 1 == count_ || delta == 0)
        return;
    const std::size_t from = blockOf(i);
    const std::size_t to = std::min(from + 2, blocks_.size());
    std::vector<qsizetype> starts = startsOf(from, to);
    // Works on full positions, since a distance may outgrow 16 bits here; reblock() then splits
    // the block.
    for (std::size_t k = static_cast<std::size_t>(i + 1 - blocks_[from].first); k < starts.size(); ++k)
        starts[k] += delta;
    for (std::size_t later = to; later < blocks_.size(); ++later)
        blocks_[later].base += delta;
    reblock(from, to, starts);
}

qsizetype Partitioning::heldBytes() const
{
    const std::size_t held = offsets_.capacity() * sizeof(std::uint16_t) + blocks_.capacity() * sizeof(Block);
    return static_cast<qsizetype>(held);
}
