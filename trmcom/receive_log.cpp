// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive_log.h"

#include "local_time_text.h"

#include <cerrno>
#include <cstring>

namespace trmcom {

ReceiveLog::~ReceiveLog() { stop(); }

// The two logs' words are told apart in the tool tip.
std::string ReceiveLog::note() const
{
    return form_ == Form::Timestamped && !note_.empty() ? "timestamped log: " + note_ : note_;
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
    note_.clear();
    if (path.empty())
        return false;
    path_ = path;
    std::string reason;
    switch (file_.open(path_, reason)) {
    case LogFile::Opening::Open: note_ = "logging received bytes to " + path_; return true;
    case LogFile::Opening::NoReaderYet:
        waitingForReader_ = true;
        note_ = "waiting for a reader of " + path_ + "; bytes received until one opens it are not logged";
        return true;
    case LogFile::Opening::Refused: break;
    }
    note_ = "not logging: cannot open " + path_ + " for appending: " + reason;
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
void ReceiveLog::fail(const std::string& why)
{
    note_ = "logging stopped: " + why;
    sayOnStderr(note());
    file_.close();
    pending_.clear();
    lineOpen_ = false;
    unsynced_ = false;
}

void ReceiveLog::openForItsReader()
{
    std::string reason;
    switch (file_.open(path_, reason)) {
    case LogFile::Opening::Open:
        waitingForReader_ = false;
        note_ = "logging received bytes to " + path_;
        return;
    case LogFile::Opening::NoReaderYet: return;
    case LogFile::Opening::Refused:
        waitingForReader_ = false;
        return fail("cannot open " + path_ + " for appending: " + reason);
    }
}

// As syslog-style logs do for logrotate: what was written stays in the old
// file, and the bytes from now on go to the one the path names.
void ReceiveLog::openAgain()
{
    if (unsynced_)
        file_.sync();
    unsynced_ = false;
    std::string reason;
    if (file_.open(path_, reason) == LogFile::Opening::Open) {
        note_ =
            "logging received bytes to " + path_ + " (opened again: the file it named was moved or deleted)";
        return;
    }
    if (reason.empty())
        reason = "nothing reads it";
    fail("cannot open " + path_ + " again after the file it named was moved or deleted: " + reason);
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
        return fail(cause == EPIPE ? "the reader of " + path_ + " went away"
                                   : "writing to " + path_ + " failed: " + std::strerror(cause));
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
        fail("saving " + path_ + " failed: " + std::strerror(cause));
    }
}

}  // namespace trmcom
