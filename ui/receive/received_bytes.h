// SPDX-License-Identifier: GPL-3.0-or-later
// Every byte received since the last Clear, once, as the byte it is. The
// receive poll stores each byte here before either view's line rule runs;
// both receive views draw from it: their lines are positions into these
// bytes.
//
// The bytes sit in fixed chunks rather than one growing buffer, so a flood
// never copies what is already stored and never holds twice its size while a
// buffer grows.
//
// With them go the times the lines of both views began at (LineTimes).
#pragma once

#include "line_times.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class ReceivedBytes {
public:
    static constexpr qsizetype chunkSize = qsizetype(1) << 16;

    void append(std::uint8_t byte)
    {
        const auto inChunk = static_cast<std::size_t>(size_) % chunkSize;
        if (inChunk == 0)
            chunks_.push_back(std::make_unique<Chunk>());
        (*chunks_.back())[inChunk] = byte;
        ++size_;
    }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // Byte i, 0 <= i < size().
    std::uint8_t at(qsizetype i) const
    {
        const auto at = static_cast<std::size_t>(i);
        return (*chunks_[at / chunkSize])[at % chunkSize];
    }
    // The byte appended last; the bytes must not be empty.
    std::uint8_t newest() const
    {
        Q_ASSERT(size_ > 0);
        return (*chunks_.back())[static_cast<std::size_t>(size_ - 1) % chunkSize];
    }
    // Chunk k's stored bytes (chunkSize of them, fewer in the last), for
    // reading many at once; appending never moves them.
    std::span<const std::uint8_t> chunk(qsizetype k) const
    {
        const qsizetype start = k * chunkSize;
        return {chunks_[static_cast<std::size_t>(k)]->data(),
                static_cast<std::size_t>(std::min(chunkSize, size_ - start))};
    }
    void clear()
    {
        chunks_ = std::vector<std::unique_ptr<Chunk>>();  // the list's room too, not just the chunks
        size_ = 0;
        lineTimes_.clear();
    }
    LineTimes& lineTimes() { return lineTimes_; }
    const LineTimes& lineTimes() const { return lineTimes_; }

private:
    using Chunk = std::array<std::uint8_t, static_cast<std::size_t>(chunkSize)>;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    qsizetype size_ = 0;
    LineTimes lineTimes_;
};
