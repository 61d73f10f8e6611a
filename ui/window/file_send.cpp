// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_send.h"

#include "TRMCOMdec.h"
#include "Telmur_trm5.h"
#include "outcome_words.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// A step hands bytes for at most this long before the window's turn.
constexpr qint64 stepMs = 20;
constexpr int mostPerCall = 64 * 1024;

// A tenth of a second of what the line carries.
int aheadFor(double bytesPerSecond)
{
    return static_cast<int>(std::clamp(bytesPerSecond / 10, 8.0, double(mostPerCall)));
}

}  // namespace

FileSend::FileSend(std::unique_ptr<SendSource> source, SendPauses pauses, double lineBytesPerSecond,
                   QObject* parent)
    : QObject(parent), source_(std::move(source)), pauses_(pauses),
      lineBytesPerSecond_(std::max(lineBytesPerSecond, 1.0)), drainRate_(lineBytesPerSecond_),
      ahead_(aheadFor(drainRate_)), chunk_(ahead_), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &FileSend::step);
}

// Quietly: whoever listened may be going too.
FileSend::~FileSend()
{
    if (outcome_ == Outcome::Running)
        TIMEOUTS(TimeoutValue);
}

void FileSend::start()
{
    clock_.start();
    // A step must never wait for room: it hands what fits and comes back.
    TIMEOUTS(0);
    if (!refill())
        return;
    waitMs(0);
}

void FileSend::cancel()
{
    if (outcome_ != Outcome::Running)
        return;
    noteQueue(OUTQUEUE());
    end(Outcome::Cancelled);
}

void FileSend::end(Outcome outcome, const QString& why)
{
    timer_->stop();
    outcome_ = outcome;
    why_ = why;
    TIMEOUTS(TimeoutValue);
    emit progressed();
    emit ended();
}

void FileSend::waitMs(int ms) { timer_->start(ms); }

// Only what has left the driver counts; a network port counts its queue on
// the wire, so the difference may lag behind, never run ahead.
void FileSend::noteQueue(int queued)
{
    if (queued > 0)
        driverTells_ = true;
    sent_ = std::max(sent_, handed_ - std::max(queued, 0));
}

// A queue that drains faster than the baud rate says (a network port, whose
// queue is what the server has not yet acknowledged) may hold more; the
// measure is taken while bytes flow without pauses.
void FileSend::measureDrain()
{
    const qint64 now = clock_.elapsed();
    if (now - sampledAtMs_ < 100)
        return;
    if (pauses_.afterByteMs == 0 && pauses_.afterLineMs == 0 && sampledAtMs_ > 0) {
        const double rate = double(sent_ - sampledSent_) * 1000.0 / double(now - sampledAtMs_);
        drainRate_ = std::max(lineBytesPerSecond_, rate);
        ahead_ = aheadFor(drainRate_);
    }
    sampledAtMs_ = now;
    sampledSent_ = sent_;
}

bool FileSend::refill()
{
    at_ = 0;
    QString why;
    if (!source_->next(piece_, why)) {
        end(Outcome::Failed, why);
        return false;
    }
    lastPiece_ = piece_.bytes.empty();
    return true;
}

bool FileSend::endsALine(std::size_t end) const
{
    return std::binary_search(piece_.lineEnds.begin(), piece_.lineEnds.end(), end);
}

// Where the next pause falls in the piece, or its end.
std::size_t FileSend::pausePoint() const
{
    if (pauses_.afterByteMs > 0)
        return at_ + 1;
    if (pauses_.afterLineMs > 0) {
        const auto next = std::upper_bound(piece_.lineEnds.begin(), piece_.lineEnds.end(), at_);
        if (next != piece_.lineEnds.end())
            return *next;
    }
    return piece_.bytes.size();
}

void FileSend::step()
{
    // A device that went away, even one back by now, has lost what it held.
    if (COMINFO(nullptr, 0) != 1) {
        end(Outcome::Failed, portWord());
        return;
    }
    switch (phase_) {
    case Phase::Sending: sendSome(); break;
    case Phase::Draining: drain(); break;
    case Phase::Pausing:
        // Woken now and then, so that a device lost meanwhile is noticed.
        if (const qint64 left = pauseEndMs_ - clock_.elapsed(); left > 0)
            return waitMs(static_cast<int>(std::min<qint64>(left, 50)));
        phase_ = Phase::Sending;
        sendSome();
        break;
    }
}

void FileSend::sendSome()
{
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < stepMs) {
        if (at_ == piece_.bytes.size()) {
            if (lastPiece_) {
                phase_ = Phase::Draining;
                pauseMs_ = -1;
                return drain();
            }
            if (!refill())
                return;
            // The line's numbers ended the piece before, its line break is here.
            if (pauses_.afterLineMs > 0 && handed_ > 0 && !piece_.lineEnds.empty()
                && piece_.lineEnds.front() == 0) {
                pauseMs_ = pauses_.afterLineMs;
                phase_ = Phase::Draining;
                return drain();
            }
            continue;
        }
        const std::size_t stop = pausePoint();
        const int queued = OUTQUEUE();
        noteQueue(queued);
        measureDrain();
        int offer = static_cast<int>(std::min<std::size_t>(stop - at_, mostPerCall));
        if (driverTells_) {
            offer = std::min(offer, ahead_ - queued);
        } else {
            offer = std::min(offer, chunk_);
            chunk_ = std::min(chunk_ * 2, mostPerCall);
        }
        if (offer <= 0) {
            // Back when half of what waits has gone.
            waitMs(static_cast<int>(std::clamp((static_cast<double>(queued) - static_cast<double>(ahead_) / 2)
                                                   * 1000.0 / drainRate_,
                                               1.0, 50.0)));
            return;
        }
        const int taken = SENDBYTES(piece_.bytes.data() + at_, offer);
        if (taken < 0) {
            end(Outcome::Failed, portWord());
            return;
        }
        at_ += static_cast<std::size_t>(taken);
        handed_ += taken;
        emit progressed();
        if (taken < offer) {
            // A full driver that a fast line keeps emptying is given a moment
            // within the step, so that it never runs dry; one that takes
            // nothing for a millisecond is left to the timer.
            idleCalls_ = taken > 0 ? 0 : idleCalls_ + 1;
            if (idleCalls_ >= 10) {
                idleCalls_ = 0;
                waitMs(2);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        idleCalls_ = 0;
        if (at_ == stop && (pauses_.afterByteMs > 0 || (pauses_.afterLineMs > 0 && endsALine(stop)))) {
            pauseMs_ = pauses_.afterByteMs + (endsALine(stop) ? pauses_.afterLineMs : 0);
            phase_ = Phase::Draining;
            return drain();
        }
    }
    waitMs(0);
}

// Waits until what was handed has left the driver, then for the pause, or
// (pauseMs_ -1) ends the send.
void FileSend::drain()
{
    const int queued = OUTQUEUE();
    noteQueue(queued);
    emit progressed();
    if (queued > 0) {
        waitMs(static_cast<int>(std::clamp(queued * 1000.0 / drainRate_, 1.0, 50.0)));
        return;
    }
    if (pauseMs_ < 0) {
        sent_ = handed_;
        end(Outcome::Done);
        return;
    }
    phase_ = Phase::Pausing;
    pauseEndMs_ = clock_.elapsed() + pauseMs_;
    step();
}
