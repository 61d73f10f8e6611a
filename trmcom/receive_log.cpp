// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive_log.h"

#include <cerrno>
#include <cstring>

namespace trmcom {

ReceiveLog::~ReceiveLog()
{
    stop();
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
    case LogFile::Opening::Open:
        note_ = "logging received bytes to " + path_;
        return true;
    case LogFile::Opening::NoReaderYet:
        waitingForReader_ = true;
        note_ = "waiting for a reader of " + path_
                + "; bytes received until one opens it are not logged";
        return true;
    case LogFile::Opening::Refused:
        break;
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
    unsynced_ = false;
}

// Said in the tool tip and, since a failure long after the start is easily
// missed there, once on stderr.
void ReceiveLog::fail(const std::string& why)
{
    note_ = "logging stopped: " + why;
    sayOnStderr(note_);
    file_.close();
    pending_.clear();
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
    case LogFile::Opening::NoReaderYet:
        return;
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
        note_ = "logging received bytes to " + path_
                + " (opened again: the file it named was moved or deleted)";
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
