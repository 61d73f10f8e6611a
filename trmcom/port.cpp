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

Outcome Port::aboutThisPort(Outcome outcome) const
{
    outcome.comNumber = settings_.comNumber;
    outcome.source = static_cast<int>(meaning_.source);
    outcome.device = meaning_.device.empty() ? path_ : meaning_.device;
    outcome.description = meaning_.description;
    if (!outcome.asked && outcome.code != COM_MODE_FIELD)
        outcome.asked = settings_;
    if (opensSlowly(outcome.device))
        outcome.flags |= COM_NETWORK;
    return outcome;
}

void Port::fail(Outcome why)
{
    dropDevice();
    state_ = State::Failed;
    outcome_ = std::move(why);
    message_ = wording();
}

int Port::open(const char* mode)
{
    close();
    lastRead_.reset();
    latestTry_ = {};
    auto parsed = parseModeString(mode);
    if (auto* error = std::get_if<ModeError>(&parsed)) {
        Outcome why = outcomeOf(COM_MODE_FIELD);
        why.field = error->field;
        why.fieldText = error->text;
        why.mode = error->mode;
        fail(std::move(why));
        return 0;
    }
    settings_ = std::get<LineSettings>(parsed);
    meaning_ = meaningOf(settings_.comNumber);
    path_.clear();
    // The common case: a number with nothing behind it, one adapter without a number.
    const bool justGiven = assignTheOneAdapter(meaning_);
    const bool rememberedButAway = meaning_.source == Source::Remembered && !meaning_.present.value_or(false);
    if (meaning_.source == Source::None || rememberedButAway) {
        Outcome why = meaningOutcome(meaning_);
        why.code = rememberedButAway ? COM_NOT_PRESENT : COM_NO_DEVICE_OF_ITS_OWN;
        fail(aboutThisPort(std::move(why)));
        return 0;
    }
    path_ = meaning_.device;
    auto opened = opener_(path_, settings_, {});
    if (!opened.device) {
        fail(aboutThisPort(std::move(opened.outcome)));
        return 0;
    }
    held_ = {};
    device_ = drainContinuously(std::move(opened.device));
    this->opened(std::move(opened.outcome), justGiven);
    dtr_ = rts_ = breaking_ = false;
    // The COM number is the success value, and COM0 must still read as open.
    return settings_.comNumber > 0 ? settings_.comNumber : 1;
}

void Port::opened(Outcome outcome, bool justGiven)
{
    state_ = State::Open;
    rememberWhereSeen(meaning_);
    outcome_ = aboutThisPort(std::move(outcome));
    if (justGiven) {
        PortCatalogue* catalogue = portCatalogue();
        outcome_.flags |=
            COM_JUST_GIVEN | (catalogue && catalogue->keeping().code == COM_NUMBERS_KEPT ? COM_KEPT : 0);
    }
    message_ = wording();
}

// The library's English, as COMINFO has always said it; worded once, as
// the list of present ports in it costs a look at the system.
std::string Port::wording() const
{
    const Outcome& o = outcome_;
    const std::string comName = "COM" + std::to_string(o.comNumber);
    switch (o.code) {
    case COM_NOTHING: return "no port opened yet";
    case COM_CLOSED: return comName + " closed";
    case COM_MODE_FIELD: return failureText(o);
    case COM_NO_DEVICE_OF_ITS_OWN:
    case COM_NOT_PRESENT: return noDeviceText(meaning_);
    case COM_OPEN:
        if (o.has(COM_JUST_GIVEN))
            return name() + ", " + inForceText(o) + "\nnow " + comName
                   + ": it was the one adapter without a COM number, and keeps " + comName + " " + keptFor();
        return name() + ", " + inForceText(o) + "\n" + sourceText(meaning_);
    case COM_WENT_AWAY: return lostText();
    default: break;
    }
    std::string text = name() + ": " + failureText(o);
    if (isNoSuchDevice(o))
        text += (text.ends_with('.') ? " " : ". ") + choosingText(o.comNumber);
    return text;
}

// Why the device went away, and why the latest try to reopen it failed,
// which may differ (a server that closed the connection, then refuses it).
std::string Port::lostText() const
{
    Outcome how = outcome_;
    how.code = outcome_.cause;
    std::string text = name() + " went away (" + failureText(how) + "). ";
    if (latestTry_.failed()) {
        std::string lastTry = failureText(latestTry_);
        while (!lastTry.empty() && lastTry.back() == '.')
            lastTry.pop_back();
        text += "The latest try to reopen it: " + lastTry + ". ";
    }
    return text
           + (outcome_.has(COM_NETWORK)
                  ? "The port reopens by itself with the same settings once the server is reachable again"
                  : "Plug it back in: the port reopens by itself with the same settings");
}

void Port::close()
{
    dropDevice();
    reopening_.reset();
    if (state_ != State::Closed) {
        outcome_ = aboutThisPort(outcomeOf(COM_CLOSED));
        latestTry_ = {};
        message_ = wording();
    }
    state_ = State::Closed;
}

void Port::setSendTimeout(int seconds)
{
    sendTimeoutMs_ = seconds <= 0 ? 0 : (seconds > 60 ? 60000 : seconds * 1000);
}

void Port::lose(const Outcome& why)
{
    Outcome lost = aboutThisPort(outcomeOf(COM_WENT_AWAY));
    lost.cause = why.code;
    lost.systemError = why.systemError;
    lost.detail = why.detail;
    lost.settings = outcome_.settings;
    dropDevice();
    state_ = State::Lost;
    outcome_ = std::move(lost);
    latestTry_ = {};
    message_ = wording();
    nextReopen_ = std::chrono::steady_clock::now() + reopenInterval;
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
    auto& reopened = *finished;
    if (!reopened.device) {
        latestTry_ = aboutThisPort(std::move(reopened.outcome));
        message_ = wording();
        return;
    }
    held_ = {};
    device_ = drainContinuously(std::move(reopened.device));
    latestTry_ = {};
    opened(std::move(reopened.outcome), false);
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
