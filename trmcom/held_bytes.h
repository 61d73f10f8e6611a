// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes the port's reader has read and the window's poll has not yet
// released: a queue for one writer thread and one reader thread, bounded,
// in blocks taken as the bytes come and given back once they are read. A
// port left open on a quiet line so holds a block or two, not its bound;
// a flood takes up to the bound and gives it back as the poll catches up.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace trmcom {

class HeldBytes {
public:
    static constexpr std::size_t blockSize = std::size_t(1) << 14;
    static constexpr std::size_t atMost = std::size_t(1) << 20;  // a multiple of blockSize

    // The writer's side: how many more bytes fit, and puts as many of bytes
    // as fit in one go (at most up to the end of a block); returns how many.
    std::size_t room() const;
    std::size_t put(std::span<const std::uint8_t> bytes);
    // Where the next byte put goes, counted from the first ever put.
    std::uint64_t written() const { return written_.load(std::memory_order_relaxed); }

    // The reader's side: how many bytes are held, the first of them that lie
    // in one block (valid until they are released), and giving back bytes
    // from the front.
    std::size_t held() const;
    std::span<const std::uint8_t> front() const;
    void release(std::size_t bytes);
    // Where the first held byte lies, counted as written() counts.
    std::uint64_t released() const { return releasedShared_.load(); }

    // How many blocks are taken from the system, while neither side is busy.
    std::size_t blocksTaken() const;

    HeldBytes() = default;
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    ~HeldBytes();

private:
    // Bytes held span at most atMost / blockSize + 1 blocks, the first and
    // the last maybe in part; a block's slot is its number modulo that.
    static constexpr std::size_t slots = atMost / blockSize + 1;
    // Straight from the system and straight back to it, so a flood's
    // megabyte is free again once read, whatever the allocator would keep.
    struct GiveBack {
        void operator()(std::uint8_t* block) const;
    };
    using Block = std::unique_ptr<std::uint8_t[], GiveBack>;
    static Block newBlock();
    // The last block read is kept for the next one the writer needs, so a
    // flood that goes on costs no call into the system per block.
    Block takeBlock();
    void keepOrGiveBack(Block& block);
    static std::size_t slotOf(std::uint64_t position)
    {
        return static_cast<std::size_t>(position / blockSize % slots);
    }

    // A slot's block is taken only by the writer, before it publishes the
    // bytes in it, and given back only by the reader, before it publishes
    // their release; the bound keeps the two from ever meeting in a slot.
    std::array<Block, slots> blocks_;
    std::atomic<std::uint64_t> written_ = 0;
    std::atomic<std::uint64_t> releasedShared_ = 0;
    std::uint64_t released_ = 0;  // the reader's own
    std::atomic<std::uint8_t*> spare_ = nullptr;
};

}  // namespace trmcom
