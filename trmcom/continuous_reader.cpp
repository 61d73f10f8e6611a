// SPDX-License-Identifier: GPL-3.0-or-later
#include "continuous_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace trmcom {
namespace {

using namespace std::chrono_literals;

// One writer (the reader thread) and one consumer (the window's thread)
// share a ring: the writer moves `written`, the consumer `released`, each
// publishing with release and reading the other's with acquire, so a byte
// costs no lock. The consumer is handed spans of the ring that stay its own
// until its next call, as a device's takeHeld() promises.
class ContinuousReader final : public Device {
public:
    explicit ContinuousReader(std::unique_ptr<Device> device)
        : device_(std::move(device)), ring_(new std::uint8_t[heldAtMost]),
          reader_([this](std::stop_token stop) { run(std::move(stop)); })
    {
    }

    ~ContinuousReader() override
    {
        reader_.request_stop();
        device_->interruptAwait();
        reader_.join();
    }

    Waiting waiting() override;
    int readByte() override;
    std::span<const std::uint8_t> takeHeld() override;
    void arrivalsOfHanded(std::vector<Arrival>& into) override;

    bool writeByte(std::uint8_t byte, int timeoutMs) override { return device_->writeByte(byte, timeoutMs); }
    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override
    {
        return device_->writeBytes(bytes, timeoutMs);
    }
    int queuedOut() override { return device_->queuedOut(); }
    bool setOutput(OutputLine line, bool active) override { return device_->setOutput(line, active); }
    bool setBreak(bool on) override { return device_->setBreak(on); }
    int modemLine(ModemLine line) override { return device_->modemLine(line); }
    std::string remedyWhenGone() const override { return device_->remedyWhenGone(); }

private:
    void run(std::stop_token stop);
    bool fill(std::stop_token& stop);
    void serve(std::uint64_t asked);
    void release();
    bool askTheDevice();
    void markArrival(std::uint64_t position);
    // On the reader's side: what the ring can still take.
    std::size_t room() const
    {
        return heldAtMost
               - static_cast<std::size_t>(written_.load(std::memory_order_relaxed) - releasedShared_.load());
    }
    // On the consumer's side: what it has not yet released.
    std::size_t held() const
    {
        return static_cast<std::size_t>(written_.load(std::memory_order_acquire) - released_);
    }

    std::unique_ptr<Device> device_;
    std::unique_ptr<std::uint8_t[]> ring_;

    // The reader's side.
    std::atomic<std::uint64_t> written_ = 0;
    std::span<const std::uint8_t> pending_;  // taken from the device, not yet in the ring

    // The consumer's side.
    std::atomic<std::uint64_t> releasedShared_ = 0;
    std::uint64_t released_ = 0;
    std::size_t handedOut_ = 0;  // the span the consumer holds, released on its next call

    // When each chunk read from the device arrived: one mark per read, kept
    // only until the consumer has released its bytes, so a few at a time.
    // Beyond marksAtMost (a consumer far behind on tiny chunks) a chunk
    // counts as part of the one before, and so as read a little earlier.
    struct Mark {
        std::uint64_t position = 0;  // of the chunk's first byte
        std::int64_t msSinceEpoch = 0;
    };
    static constexpr std::size_t marksAtMost = 4096;
    std::mutex marksMutex_;
    std::vector<Mark> marks_ = std::vector<Mark>(marksAtMost);  // a ring, under marksMutex_
    std::size_t firstMark_ = 0;
    std::size_t markCount_ = 0;
    const Mark& markAt(std::size_t i) const { return marks_[(firstMark_ + i) % marksAtMost]; }

    // The reader, asleep on a full ring, is woken once the consumer makes room.
    std::atomic<bool> wantsRoom_ = false;

    // A poll that finds nothing held asks the device itself, through the
    // reader, so that what the system holds at that moment still counts and
    // a device that has gone is known at once.
    std::atomic<std::uint64_t> asked_ = 0;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::uint64_t served_ = 0;  // under mutex_
    std::atomic<bool> gone_ = false;
    std::string why_;  // written before gone_ is set

    std::jthread reader_;  // last: it starts once everything above is ready
};

void ContinuousReader::run(std::stop_token stop)
{
    // A device that wakes its reader at once again and again with nothing to
    // read is then read only when a poll asks, as if it had no reader.
    int emptyWakes = 0;
    bool wokeAtOnce = false;
    while (!stop.stop_requested()) {
        const std::uint64_t asked = asked_.load();
        const std::uint64_t before = written_.load(std::memory_order_relaxed);
        const bool full = !fill(stop);
        serve(asked);
        if (gone_.load())
            return;
        if (full) {
            wantsRoom_.store(true);
            if (room() == 0 && asked_.load() == asked && !stop.stop_requested())
                device_->awaitInput(false);
            wantsRoom_.store(false);
            continue;
        }
        const bool gotNothing = written_.load(std::memory_order_relaxed) == before && asked_.load() == asked;
        emptyWakes = gotNothing && wokeAtOnce ? emptyWakes + 1 : 0;
        if (asked_.load() == asked && !stop.stop_requested()) {
            const auto start = std::chrono::steady_clock::now();
            device_->awaitInput(emptyWakes < 3);
            wokeAtOnce = std::chrono::steady_clock::now() - start < 1ms;
        }
    }
}

// Takes what the device holds into the ring; false when the ring is full.
bool ContinuousReader::fill(std::stop_token& stop)
{
    // A bounded amount per pass, so that a poll asking the device is answered soon.
    for (int chunks = 0; chunks < 16 && !stop.stop_requested(); ++chunks) {
        if (pending_.empty()) {
            const Waiting w = device_->waiting();
            if (w.gone) {
                why_ = w.why;
                gone_.store(true);
                return true;
            }
            if (w.bytes <= 0)
                return true;
            pending_ = device_->takeHeld();
            if (pending_.empty())
                return true;
            markArrival(written_.load(std::memory_order_relaxed));
        }
        const std::uint64_t written = written_.load(std::memory_order_relaxed);
        const std::size_t at = static_cast<std::size_t>(written % heldAtMost);
        const std::size_t n = std::min({pending_.size(), room(), heldAtMost - at});
        if (n == 0)
            return false;
        std::memcpy(ring_.get() + at, pending_.data(), n);
        pending_ = pending_.subspan(n);
        written_.store(written + n, std::memory_order_release);
    }
    return true;
}

// Before the chunk's bytes are published, so the consumer never finds bytes without their time.
void ContinuousReader::markArrival(std::uint64_t position)
{
    const std::int64_t now = msSinceEpochNow();
    std::lock_guard lock(marksMutex_);
    // A mark goes once the bytes up to the next one are all released.
    const std::uint64_t released = releasedShared_.load();
    while (markCount_ > 0 && (markCount_ > 1 ? markAt(1).position : position) <= released) {
        firstMark_ = (firstMark_ + 1) % marksAtMost;
        --markCount_;
    }
    if (markCount_ == marksAtMost)
        return;
    marks_[(firstMark_ + markCount_) % marksAtMost] = {position, now};
    ++markCount_;
}

void ContinuousReader::arrivalsOfHanded(std::vector<Arrival>& into)
{
    into.clear();
    const std::uint64_t start = released_;
    const std::uint64_t end = released_ + handedOut_;
    std::lock_guard lock(marksMutex_);
    for (std::size_t i = 0; i < markCount_; ++i) {
        const Mark& mark = markAt(i);
        if (mark.position >= end)
            break;
        const bool coversStart = i + 1 == markCount_ || markAt(i + 1).position > start;
        if (mark.position < start && !coversStart)
            continue;
        if (mark.position <= start)
            into.push_back({0, mark.msSinceEpoch, mark.position < start});
        else
            into.push_back({static_cast<std::size_t>(mark.position - start), mark.msSinceEpoch, false});
    }
}

void ContinuousReader::serve(std::uint64_t asked)
{
    std::lock_guard lock(mutex_);
    if (asked <= served_ && !gone_.load())
        return;
    served_ = std::max(served_, asked);
    answered_.notify_all();
}

void ContinuousReader::release()
{
    if (handedOut_ == 0)
        return;
    released_ += handedOut_;
    handedOut_ = 0;
    releasedShared_.store(released_);
    if (wantsRoom_.load())
        device_->interruptAwait();
}

// Waits for the reader to have asked the device once more.
bool ContinuousReader::askTheDevice()
{
    const std::uint64_t ask = asked_.fetch_add(1) + 1;
    device_->interruptAwait();
    std::unique_lock lock(mutex_);
    // Bounded, so that a reader the system keeps from running cannot freeze the window.
    return answered_.wait_for(lock, 100ms, [&] { return served_ >= ask || gone_.load(); });
}

Waiting ContinuousReader::waiting()
{
    release();
    if (held() == 0 && !gone_.load())
        askTheDevice();
    // What arrived before the device went away is still shown first.
    if (const std::size_t bytes = held())
        return {static_cast<int>(std::min<std::size_t>(bytes, heldAtMost)), false, {}};
    if (gone_.load())
        return {0, true, why_};
    return {};
}

std::span<const std::uint8_t> ContinuousReader::takeHeld()
{
    const std::size_t at = static_cast<std::size_t>(released_ % heldAtMost);
    handedOut_ = std::min(held(), heldAtMost - at);
    return {ring_.get() + at, handedOut_};
}

int ContinuousReader::readByte()
{
    if (waiting().bytes == 0)
        return -1;
    const auto span = takeHeld();
    handedOut_ = 1;
    return span.front();
}

}  // namespace

std::unique_ptr<Device> drainContinuously(std::unique_ptr<Device> device)
{
    if (!device || !device->drainable())
        return device;
    return std::make_unique<ContinuousReader>(std::move(device));
}

}  // namespace trmcom
