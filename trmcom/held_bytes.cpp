// SPDX-License-Identifier: GPL-3.0-or-later
#include "held_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace trmcom {

// Moves bytes from one writer thread to one reader thread through a ring of blocks, without a
// lock. The writer calls put, which copies into the current slot and then advances written_; the
// reader takes a span from front, uses it, and calls release, which empties finished slots and
// then advances releasedShared_. Both counts only grow, and slotOf and a remainder turn them into
// places. Blocks pass between the sides through the single spare_ pointer.
HeldBytes::Block HeldBytes::newBlock()
{
#ifdef _WIN32
    void* block = VirtualAlloc(nullptr, blockSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!block)
        throw std::bad_alloc();
#else
    void* block = mmap(nullptr, blockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#endif
    return Block(static_cast<std::uint8_t*>(block));
}

void HeldBytes::GiveBack::operator()(std::uint8_t* block) const
{
#ifdef _WIN32
    VirtualFree(block, 0, MEM_RELEASE);
#else
    munmap(block, blockSize);
#endif
}

HeldBytes::~HeldBytes() { Block spare(spare_.exchange(nullptr)); }

HeldBytes::Block HeldBytes::takeBlock()
{
    if (std::uint8_t* spare = spare_.exchange(nullptr))
        return Block(spare);
    return newBlock();
}

void HeldBytes::keepOrGiveBack(Block& block)
{
    // The exchange succeeds only while no spare is kept; otherwise the block goes back to the
    // system. Either way the slot ends up null, which is how put knows it needs a block.
    std::uint8_t* none = nullptr;
    if (spare_.compare_exchange_strong(none, block.get()))
        static_cast<void>(block.release());
    else
        block.reset();
}

std::size_t HeldBytes::room() const
{
    return atMost
           - static_cast<std::size_t>(written_.load(std::memory_order_relaxed) - releasedShared_.load());
}

std::size_t HeldBytes::put(std::span<const std::uint8_t> bytes)
{
    const std::uint64_t written = written_.load(std::memory_order_relaxed);
    const std::size_t at = static_cast<std::size_t>(written % blockSize);
    // Stops at the block's end: with 16380 written and 10 bytes given, 4 go in and the caller must
    // put the other 6 again.
    const std::size_t n = std::min({bytes.size(), room(), blockSize - at});
    if (n == 0)
        return 0;
    Block& block = blocks_[slotOf(written)];
    if (!block)
        block = takeBlock();
    std::memcpy(block.get() + at, bytes.data(), n);
    // Release order pairs with the acquire in held, so a reader that sees the new count also sees
    // the copied bytes and the slot's block.
    written_.store(written + n, std::memory_order_release);
    return n;
}

std::size_t HeldBytes::held() const
{
    return static_cast<std::size_t>(written_.load(std::memory_order_acquire) - released_);
}

std::span<const std::uint8_t> HeldBytes::front() const
{
    const std::size_t at = static_cast<std::size_t>(released_ % blockSize);
    const std::size_t n = std::min(held(), blockSize - at);
    if (n == 0)
        return {};
    return {blocks_[slotOf(released_)].get() + at, n};
}

void HeldBytes::release(std::size_t bytes)
{
    const std::uint64_t to = released_ + std::min(bytes, held());
    // Every block wholly read goes back; the one the writer may still be
    // filling stays.
    for (std::uint64_t block = released_ / blockSize; block < to / blockSize; ++block)
        keepOrGiveBack(blocks_[slotOf(block * blockSize)]);
    released_ = to;
    // Stored only after the slots are emptied, since room lets the writer reuse them from here on.
    releasedShared_.store(to);
}

std::size_t HeldBytes::blocksTaken() const
{
    const auto inUse =
        std::count_if(blocks_.begin(), blocks_.end(), [](const Block& block) { return block != nullptr; });
    return static_cast<std::size_t>(inUse) + (spare_.load() ? 1 : 0);
}

}  // namespace trmcom
