// SPDX-License-Identifier: GPL-3.0-or-later
// A file going out through the library, a block at a time, from the
// window's own thread: each step hands what the driver has room for and
// returns to the event loop, so the window goes on receiving meanwhile.
// Bytes count as sent once they have left the driver for the line.
#pragma once

#include "send_source.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class QTimer;

struct SendPauses {
    int afterByteMs = 0;
    int afterLineMs = 0;  // after a line end, on top of the pause after its byte
};

class FileSend : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Done, Cancelled, Failed };

    // lineBytesPerSecond: what the line carries at its baud rate and frame;
    // no more than a tenth of a second of what the driver is seen to pass on
    // waits in one that says what it holds, so that Cancel stops the line at
    // once.
    FileSend(std::unique_ptr<SendSource> source, SendPauses pauses, double lineBytesPerSecond,
             QObject* parent = nullptr);
    ~FileSend() override;

    void start();
    void cancel();

    qint64 sent() const { return sent_; }
    qint64 total() const { return source_->total(); }
    qint64 elapsedMs() const { return clock_.elapsed(); }
    Outcome outcome() const { return outcome_; }
    const QString& why() const { return why_; }  // when it failed
    const SendSource& source() const { return *source_; }

signals:
    void progressed();
    void ended();

private:
    enum class Phase { Sending, Draining, Pausing };

    void step();
    void sendSome();
    void drain();
    bool refill();
    std::size_t pausePoint() const;
    bool endsALine(std::size_t end) const;
    void noteQueue(int queued);
    void measureDrain();
    void waitMs(int ms);
    void end(Outcome outcome, const QString& why = {});

    std::unique_ptr<SendSource> source_;
    SendPauses pauses_;
    double lineBytesPerSecond_;
    double drainRate_;  // bytes a second the driver's queue was seen to lose
    int ahead_;         // bytes a watched driver may hold
    qint64 sampledAtMs_ = 0;
    qint64 sampledSent_ = 0;
    int chunk_;                 // bytes a call offers to a driver that tells nothing
    bool driverTells_ = false;  // its queue was seen holding bytes
    int idleCalls_ = 0;         // calls in a row that the driver took nothing of
    QTimer* timer_;
    QElapsedTimer clock_;
    SendPiece piece_;
    std::size_t at_ = 0;  // the next byte of piece_ to hand over
    bool lastPiece_ = false;
    qint64 handed_ = 0;
    qint64 sent_ = 0;
    Phase phase_ = Phase::Sending;
    int pauseMs_ = 0;
    qint64 pauseEndMs_ = 0;
    Outcome outcome_ = Outcome::Running;
    QString why_;
};
