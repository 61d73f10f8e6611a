// SPDX-License-Identifier: GPL-3.0-or-later
#include "continuous_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace trmcom {
namespace {

using namespace std::chrono_literals;

// After passes that took only a little, twice in a row, the reader lets the
// system gather what comes next for a while before it reads again, as a
// UART driver's VTIME does: a line at 115200 baud then wakes it a few times
// a tick, not once for every few bytes. A poll that finds nothing held reads
// the device itself all the same, so the window sees no byte later for
// it. At the top line rates a pass takes more, and the reader reads on at
// once; the first bytes of a burst, which come alone too, are not waited on.
constexpr auto gatherFor = 20ms;
constexpr std::size_t aLittle = 1024;

// One writer at a time (the reader thread, or the window's poll reading
// the device itself) and one consumer (the window's thread) share the held
// bytes, a byte costing no lock. The consumer is handed spans of them that
// stay its own until its next call, as a device's takeHeld() promises.
class ContinuousReader final : public Device {
public:
    explicit ContinuousReader(std::unique_ptr<Device> device)
        : device_(std::move(device)), reader_([this](std::stop_token stop) { run(std::move(stop)); })
    {
    }

    ~ContinuousReader() override
    {
        reader_.request_stop();
        interrupt();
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

private:
    void run(std::stop_token stop);
    bool fill(std::stop_token& stop);
    void release();
    void readTheDeviceNow();
    void markArrival(std::uint64_t position);
    void gather(const std::stop_token& stop);
    // Ends the reader's wait, whether for the device or while it gathers.
    void interrupt();

    std::unique_ptr<Device> device_;
    HeldBytes held_;
    // Whoever reads the device holds it: the reader, or a poll that finds
    // nothing held while the reader waits.
    std::mutex fillMutex_;
    std::span<const std::uint8_t> pending_;  // taken from the device, not yet held; under fillMutex_
    std::size_t handedOut_ = 0;              // the span the consumer holds, released on its next call

    std::mutex gatherMutex_;
    std::condition_variable gathered_;
    bool gathering_ = false;    // under gatherMutex_
    bool interrupted_ = false;  // under gatherMutex_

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

    // The reader, asleep on full held bytes, is woken once the consumer makes room.
    std::atomic<bool> wantsRoom_ = false;

    std::atomic<bool> gone_ = false;
    Outcome why_;  // written before gone_ is set

    std::jthread reader_;  // last: it starts once everything above is ready
};

void ContinuousReader::run(std::stop_token stop)
{
    // A device that wakes its reader at once again and again with nothing to
    // read is then read only by the poll, as if it had no reader.
    int emptyWakes = 0;
    bool wokeAtOnce = false;
    bool tookALittle = false;
    while (!stop.stop_requested()) {
        std::uint64_t before = 0;
        bool full = false;
        {
            std::lock_guard lock(fillMutex_);
            before = held_.written();
            full = !fill(stop);
        }
        if (gone_.load())
            return;
        if (full) {
            wantsRoom_.store(true);
            if (held_.room() == 0 && !stop.stop_requested())
                device_->awaitInput(false);
            wantsRoom_.store(false);
            continue;
        }
        const std::uint64_t took = held_.written() - before;
        emptyWakes = took == 0 && wokeAtOnce ? emptyWakes + 1 : 0;
        const bool aLittleAgain = took > 0 && took < aLittle && tookALittle;
        tookALittle = took > 0 && took < aLittle;
        if (stop.stop_requested())
            continue;
        if (aLittleAgain) {
            gather(stop);
            wokeAtOnce = false;
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        device_->awaitInput(emptyWakes < 3);
        wokeAtOnce = std::chrono::steady_clock::now() - start < 1ms;
    }
}

// Ends early when the reader is to stop, even just before it began.
void ContinuousReader::gather(const std::stop_token& stop)
{
    std::unique_lock lock(gatherMutex_);
    gathering_ = true;
    gathered_.wait_for(lock, gatherFor, [&] { return interrupted_ || stop.stop_requested(); });
    gathering_ = interrupted_ = false;
}

void ContinuousReader::interrupt()
{
    {
        std::lock_guard lock(gatherMutex_);
        if (gathering_) {
            interrupted_ = true;
            gathered_.notify_one();
            return;
        }
    }
    device_->interruptAwait();
}

// Takes what the device holds; false when the held bytes are at their bound.
bool ContinuousReader::fill(std::stop_token& stop)
{
    // A bounded amount per pass, so that a poll waiting to read the device is not held up long.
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
            markArrival(held_.written());
        }
        const std::size_t n = held_.put(pending_);
        if (n == 0)
            return false;
        pending_ = pending_.subspan(n);
        if (pending_.empty() && device_->handedAllItHeld())
            return true;
    }
    return true;
}

// Before the chunk's bytes are published, so the consumer never finds bytes without their time.
void ContinuousReader::markArrival(std::uint64_t position)
{
    const std::int64_t now = msSinceEpochNow();
    std::lock_guard lock(marksMutex_);
    // A mark goes once the bytes up to the next one are all released.
    const std::uint64_t released = held_.released();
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
    const std::uint64_t start = held_.released();
    const std::uint64_t end = start + handedOut_;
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

void ContinuousReader::release()
{
    if (handedOut_ == 0)
        return;
    held_.release(handedOut_);
    handedOut_ = 0;
    if (wantsRoom_.load())
        interrupt();
}

// What the system holds at this moment, so that a poll sees it at once
// and a device that has gone is known at once: read here, after the
// reader's pass if it is in one, which costs no switch between the threads.
void ContinuousReader::readTheDeviceNow()
{
    std::lock_guard lock(fillMutex_);
    std::stop_token never;
    fill(never);
}

Waiting ContinuousReader::waiting()
{
    release();
    if (held_.held() == 0 && !gone_.load())
        readTheDeviceNow();
    // What arrived before the device went away is still shown first.
    if (const std::size_t bytes = held_.held())
        return {static_cast<int>(bytes), false, {}};
    if (gone_.load())
        return {0, true, why_};
    return {};
}

std::span<const std::uint8_t> ContinuousReader::takeHeld()
{
    const std::span<const std::uint8_t> front = held_.front();
    handedOut_ = front.size();
    return front;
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
