// SPDX-License-Identifier: GPL-3.0-or-later
#include "port.h"

#include "continuous_reader.h"
#include "device_opener.h"

namespace trmcom {
namespace {

// Often enough that a replugged adapter is back within a few polls, seldom
// enough that a missing device costs nothing.
constexpr auto reopenInterval = std::chrono::milliseconds(250);

// A poll reads until nothing waits, and so also takes what arrives while it
// reads; faster than the window can show, that would be without end. So a
// poll that has read this long ends, and the next one goes on.
constexpr auto pollAtMost = std::chrono::milliseconds(250);

}  // namespace

// Out of line, so that the exported functions, which make the one port on
// their first call, need no stack frame of their own for it.
Port::Port() : Port(openDevice) {}

Port::Port(DeviceOpener opener) : opener_(std::move(opener)) {}

std::string Port::name() const { return nameOf(meaning_); }

void Port::dropDevice()
{
    settleLastRead();
    held_ = {};
    device_.reset();
}

void Port::fail(std::string why)
{
    dropDevice();
    state_ = State::Failed;
    message_ = std::move(why);
}

int Port::open(const char* mode)
{
    close();
    lastRead_.reset();
    auto parsed = parseModeString(mode);
    if (auto* error = std::get_if<ModeError>(&parsed)) {
        fail("cannot open: " + error->reason + ". Correct that field in the window");
        return 0;
    }
    settings_ = std::get<LineSettings>(parsed);
    meaning_ = meaningOf(settings_.comNumber);
    // The common case: a number with nothing behind it, one adapter without a number.
    const bool justGiven = assignTheOneAdapter(meaning_);
    const bool rememberedButAway = meaning_.source == Source::Remembered && !meaning_.present.value_or(false);
    if (meaning_.source == Source::None || rememberedButAway) {
        fail(noDeviceText(meaning_));
        return 0;
    }
    path_ = meaning_.device;
    auto opened = opener_(path_, settings_, {});
    if (!opened.device) {
        std::string reason = name() + ": " + opened.failure;
        if (opened.noSuchDevice)
            reason.append(" ").append(choosingText(settings_.comNumber));
        fail(std::move(reason));
        return 0;
    }
    held_ = {};
    device_ = drainContinuously(std::move(opened.device));
    state_ = State::Open;
    rememberWhereSeen(meaning_);
    const std::string comName = "COM" + std::to_string(settings_.comNumber);
    message_ = name() + ", " + opened.inForce + "\n";
    if (justGiven)
        message_ += "now " + comName + ": it was the one adapter without a COM number, and keeps " + comName
                    + " " + keptFor();
    else
        message_ += sourceText(meaning_);
    dtr_ = rts_ = breaking_ = false;
    // The COM number is the success value, and COM0 must still read as open.
    return settings_.comNumber > 0 ? settings_.comNumber : 1;
}

void Port::close()
{
    dropDevice();
    reopening_.reset();
    if (state_ != State::Closed)
        message_ = "COM" + std::to_string(settings_.comNumber) + " closed";
    state_ = State::Closed;
}

void Port::setSendTimeout(int seconds)
{
    sendTimeoutMs_ = seconds <= 0 ? 0 : (seconds > 60 ? 60000 : seconds * 1000);
}

void Port::lose(const std::string& why)
{
    lostWhy_ = why;
    lostRemedy_ = device_->remedyWhenGone();
    dropDevice();
    state_ = State::Lost;
    message_ = lostText({});
    nextReopen_ = std::chrono::steady_clock::now() + reopenInterval;
}

// Why the device went away, and why the latest try to reopen it failed,
// which may differ (a server that closed the connection, then refuses it).
std::string Port::lostText(std::string lastTry) const
{
    std::string text = name() + " went away (" + lostWhy_ + "). ";
    if (!lastTry.empty()) {
        while (!lastTry.empty() && lastTry.back() == '.')
            lastTry.pop_back();
        text += "The latest try to reopen it: " + lastTry + ". ";
    }
    return text
           + (lostRemedy_.empty() ? "Plug it back in: the port reopens by itself with the same settings"
                                  : lostRemedy_);
}

void Port::tryReopen()
{
    const auto now = std::chrono::steady_clock::now();
    if (!reopening_) {
        if (now < nextReopen_)
            return;
        if (meaning_.source == Source::Remembered) {
            // The same adapter may come back under another name (a new /dev/ttyUSB1).
            const Meaning current = meaningOf(settings_.comNumber);
            if (current.source != Source::Remembered || current.identity != meaning_.identity
                || !current.present.value_or(false)) {
                nextReopen_ = now + reopenInterval;
                return;
            }
            meaning_ = current;
            path_ = current.device;
        }
        reopening_ = std::make_unique<PendingOpen>(opener_, path_, settings_);
    }
    auto finished = reopening_->take();
    if (!finished)
        return;
    reopening_.reset();
    nextReopen_ = now + reopenInterval;
    auto& opened = *finished;
    if (!opened.device) {
        message_ = lostText(opened.failure);
        return;
    }
    held_ = {};
    device_ = drainContinuously(std::move(opened.device));
    state_ = State::Open;
    rememberWhereSeen(meaning_);
    message_ = name() + ", " + opened.inForce + "\n" + sourceText(meaning_);
    device_->setOutput(OutputLine::Dtr, dtr_);
    device_->setOutput(OutputLine::Rts, rts_);
    device_->setBreak(breaking_);
}

int Port::waiting()
{
    if (!held_.empty())
        return static_cast<int>(held_.size());
    const int bytes = pollOnce();
    polling_ = bytes > 0;
    return bytes;
}

// What waits, or nothing once this poll has read for long enough.
int Port::pollOnce()
{
    const auto now = std::chrono::steady_clock::now();
    if (!polling_)
        pollStart_ = now;
    else if (now - pollStart_ > pollAtMost)
        return 0;
    if (state_ == State::Lost)
        tryReopen();
    if (!device_)
        return 0;
    const Waiting w = device_->waiting();
    if (w.gone) {
        lose(w.why);
        return 0;
    }
    if (w.bytes > 0) {
        settleLastRead();
        held_ = device_->takeHeld();
        if (!held_.empty())
            noteHanded(held_.size());
    }
    return w.bytes;
}

int Port::readByte()
{
    if (!held_.empty()) {
        const std::uint8_t byte = held_.front();
        held_ = held_.subspan(1);
        return byte;
    }
    if (!device_)
        return -1;
    settleLastRead();
    const int byte = device_->readByte();
    if (byte >= 0)
        noteHanded(1);
    return byte;
}

// Once per chunk handed over, never per byte: when its bytes were read.
void Port::noteHanded(std::size_t bytes)
{
    handedSize_ = bytes;
    device_->arrivalsOfHanded(arrivals_);
    // A device read only when the poll asks was read just now.
    if (arrivals_.empty())
        arrivals_.push_back({0, msSinceEpochNow(), false});
    const bool goesOn = arrivals_.front().begunBefore && chunks_ > 0;
    firstChunk_ = goesOn ? chunks_ - 1 : chunks_;
    chunks_ = firstChunk_ + arrivals_.size();
    arrivalSeen_ = 0;
}

// Before the handed bytes are replaced, the time of the last one read from them is kept.
void Port::settleLastRead()
{
    if (handedSize_ > held_.size())
        lastRead_ = lastReadAt();
    handedSize_ = 0;
}

std::optional<ReadAt> Port::lastReadAt()
{
    if (handedSize_ <= held_.size())
        return lastRead_;
    const std::size_t offset = handedSize_ - held_.size() - 1;
    // Bytes are read in order, so the search goes on from where it was.
    if (arrivalSeen_ >= arrivals_.size() || arrivals_[arrivalSeen_].offset > offset)
        arrivalSeen_ = 0;
    while (arrivalSeen_ + 1 < arrivals_.size() && arrivals_[arrivalSeen_ + 1].offset <= offset)
        ++arrivalSeen_;
    return ReadAt{arrivals_[arrivalSeen_].msSinceEpoch, firstChunk_ + arrivalSeen_};
}

bool Port::sendByte(std::uint8_t byte) { return device_ && device_->writeByte(byte, sendTimeoutMs_); }

// A device that fails while taking a block is gone like one that fails
// while reading, so the reason is there for COMINFO at once.
int Port::sendBytes(std::span<const std::uint8_t> bytes)
{
    if (!device_)
        return -1;
    const Written written = device_->writeBytes(bytes, sendTimeoutMs_);
    if (written.gone) {
        lose(written.why);
        return written.bytes > 0 ? written.bytes : -1;
    }
    return written.bytes;
}

int Port::outQueue() { return device_ ? device_->queuedOut() : 0; }

bool Port::setOutput(OutputLine line, bool active)
{
    (line == OutputLine::Dtr ? dtr_ : rts_) = active;
    return device_ && device_->setOutput(line, active);
}

bool Port::setBreak(bool on)
{
    breaking_ = on;
    return device_ && device_->setBreak(on);
}

int Port::modemLine(ModemLine line) { return device_ ? device_->modemLine(line) : 0; }

}  // namespace trmcom
