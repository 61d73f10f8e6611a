// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive_log.h"

#include "local_time_text.h"
#include "system_outcome.h"

#include <cerrno>
#include <cstring>

namespace trmcom {

ReceiveLog::~ReceiveLog() { stop(); }

// The two logs' words are told apart in the tool tip.
std::string ReceiveLog::note() const
{
    const std::string text = logText(outcome_);
    return form_ == Form::Timestamped && !text.empty() ? "timestamped log: " + text : text;
}

void ReceiveLog::say(Outcome outcome)
{
    outcome_ = std::move(outcome);
    outcome_.device = path_;
}

void ReceiveLog::startLine(std::int64_t msSinceEpoch, std::uint64_t chunkNumber)
{
    if (lineOpen_)
        pending_.push_back('\n');
    const std::string time = localTimeText(msSinceEpoch);
    pending_.insert(pending_.end(), time.begin(), time.end());
    pending_.push_back(' ');
    pending_.push_back(' ');
    lineOpen_ = true;
    lineChunk_ = chunkNumber;
}

bool ReceiveLog::start(const std::string& path)
{
    stop();
    outcome_ = {};
    if (path.empty())
        return false;
    path_ = path;
    Outcome refused;
    switch (file_.open(path_, refused)) {
    case LogFile::Opening::Open: say(outcomeOf(COM_LOGGING)); return true;
    case LogFile::Opening::NoReaderYet:
        waitingForReader_ = true;
        say(outcomeOf(COM_LOG_WAITING));
        return true;
    case LogFile::Opening::Refused: break;
    }
    say(std::move(refused));
    return false;
}

void ReceiveLog::stop()
{
    waitingForReader_ = false;
    flush();
    file_.close();
    pending_.clear();
    lineOpen_ = false;
    unsynced_ = false;
}

// Said in the tool tip and, since a failure long after the start is easily
// missed there, once on stderr.
void ReceiveLog::fail(Outcome why)
{
    why.flags |= COM_LOG_STOPPED;
    say(std::move(why));
    sayOnStderr(note());
    file_.close();
    pending_.clear();
    lineOpen_ = false;
    unsynced_ = false;
}

void ReceiveLog::openForItsReader()
{
    Outcome refused;
    switch (file_.open(path_, refused)) {
    case LogFile::Opening::Open:
        waitingForReader_ = false;
        say(outcomeOf(COM_LOGGING));
        return;
    case LogFile::Opening::NoReaderYet: return;
    case LogFile::Opening::Refused: waitingForReader_ = false; return fail(std::move(refused));
    }
}

// As syslog-style logs do for logrotate: what was written stays in the old
// file, and the bytes from now on go to the one the path names.
void ReceiveLog::openAgain()
{
    if (unsynced_)
        file_.sync();
    unsynced_ = false;
    Outcome refused = outcomeOf(COM_LOG_READER_GONE);  // a FIFO put in its place, which nobody reads
    if (file_.open(path_, refused) == LogFile::Opening::Open) {
        Outcome again = outcomeOf(COM_LOGGING);
        again.flags = COM_OPENED_AGAIN;
        say(std::move(again));
        return;
    }
    refused.flags |= COM_OPENED_AGAIN;
    fail(std::move(refused));
}

void ReceiveLog::writePending()
{
    if (!file_.isOpen() || pending_.empty())
        return;
    // Once per tick or chunk, not per byte: a look at the path is a system call.
    if (!file_.isNamedBy(path_))
        openAgain();
    if (!file_.isOpen())
        return;
    if (!file_.write(pending_.data(), pending_.size())) {
        const int cause = errno;
        return fail(logFailure(COM_LOG_WRITE_FAILED, cause));
    }
    pending_.clear();
    unsynced_ = true;
}

void ReceiveLog::flush()
{
    if (waitingForReader_)
        return openForItsReader();
    // Whole lines, so that a reader following the file never sees half of one.
    if (lineOpen_)
        pending_.push_back('\n');
    lineOpen_ = false;
    writePending();
    if (!file_.isOpen() || !unsynced_)
        return;
    unsynced_ = false;
    if (!file_.sync()) {
        const int cause = errno;
        fail(logFailure(COM_LOG_SAVE_FAILED, cause));
    }
}

}  // namespace trmcom
