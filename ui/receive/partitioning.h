// SPDX-License-Identifier: GPL-3.0-or-later
// Where each line of a receive view begins: a run of partitions over a
// sequence (the received bytes, or a view's characters), kept as running
// positions, so that the start of a line and the line holding a position are
// each found by a binary search, never by walking the lines.
//
// A view keeps hundreds of thousands of lines for a few bytes each, so a
// start costs two bytes: the starts sit in blocks of up to 256, each block
// holding where its first start lies and every start as its distance from
// there. A block whose distances would not fit in 16 bits is split. The end
// of the last partition is kept apart, so the line being received grows at
// the cost of an addition.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <vector>

class Partitioning {
public:
    Partitioning() { clear(); }

    // The number of partitions, never less than 1.
    int partitions() const { return count_; }
    // Where partition i begins, 0 <= i <= partitions(); the partition after
    // the last "begins" at the end.
    qsizetype start(int i) const
    {
        if (i >= count_)
            return end_;
        return blocks_[blockOf(i)].base + offsets_[static_cast<std::size_t>(i)];
    }
    qsizetype end() const { return end_; }
    qsizetype length(int i) const { return start(i + 1) - start(i); }
    // The last partition that begins at or before position: 0 for a position
    // before the start, the last partition for one past the end.
    int partitionOf(qsizetype position) const;

    // Moves the end of the last partition by delta.
    void growEnd(qsizetype delta) { end_ += delta; }
    // Adds a new, empty last partition at the end.
    void addPartition() { pushStart(end_); }
    // Inserts a partition beginning at position as partition i, with
    // 0 < i <= partitions() and start(i - 1) <= position <= start(i).
    void insertPartition(int i, qsizetype position) { insertPartitions(i, {position}); }
    // The same for several, in order, as partitions i, i + 1, ...
    void insertPartitions(int i, const std::vector<qsizetype>& positions);
    // Joins partition i (0 < i < partitions()) to the one before it.
    void removePartition(int i) { removePartitions(i, 1); }
    // Joins partitions i to i + count - 1 to the one before them.
    void removePartitions(int i, int count);
    // Adds delta to the start of every partition after i, and to the end:
    // partition i grew (or shrank) by delta.
    void insertText(int i, qsizetype delta);
    // One empty partition at 0.
    void clear();

    // What the partitioning takes, in bytes.
    qsizetype heldBytes() const;

private:
    static constexpr int blockSize = 256;
    static constexpr qsizetype widest = 0xffff;
    struct Block {
        qsizetype base;  // the first start in the block
        int first;       // the index of that start
    };

    std::size_t blockOf(int i) const;
    int blockEnd(std::size_t block) const
    {
        return block + 1 < blocks_.size() ? blocks_[block + 1].first : count_;
    }
    void pushStart(qsizetype position);
    // Lays out again the starts of blocks from to to - 1, given as values.
    void reblock(std::size_t from, std::size_t to, const std::vector<qsizetype>& starts);
    std::vector<qsizetype> startsOf(std::size_t from, std::size_t to) const;

    std::vector<Block> blocks_;
    std::vector<std::uint16_t> offsets_;  // every start, as its distance from its block's base
    int count_ = 1;
    qsizetype end_ = 0;
};
