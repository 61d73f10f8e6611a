// SPDX-License-Identifier: GPL-3.0-or-later
// The received bytes kept in a file: appended raw as they are read, written
// through to the disk whenever the input has been emptied, so a crash or a
// power cut loses at most what was read since. A FIFO without a reader is
// opened once one comes; a file moved or deleted under the log (logrotate)
// is opened again by its path. A file that cannot be opened or written is
// said once, in note() (a failed write on stderr too); logging then stops
// and the port goes on.
#pragma once

#include "log_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trmcom {

class ReceiveLog {
public:
    ReceiveLog() = default;
    ReceiveLog(const ReceiveLog&) = delete;
    ReceiveLog& operator=(const ReceiveLog&) = delete;
    ~ReceiveLog();

    // Starts appending to path (created when missing, never truncated),
    // after stopping any earlier log; an empty path only stops. True when
    // the file is open, or is a FIFO that waits for its reader.
    bool start(const std::string& path);
    void add(std::uint8_t byte)
    {
        if (!file_.isOpen())
            return;
        pending_.push_back(static_cast<char>(byte));
        if (pending_.size() >= chunk)
            writePending();
    }
    // Hands what was added to the file and the file to the disk; a FIFO
    // still without a reader is tried again.
    void flush();

    // Where the bytes go, or why they do not; empty when no log was asked for.
    const std::string& note() const { return note_; }

private:
    static constexpr std::size_t chunk = std::size_t{64} * 1024;

    void openForItsReader();
    void openAgain();
    void writePending();
    void stop();
    void fail(const std::string& why);

    LogFile file_;
    std::string path_;
    bool waitingForReader_ = false;
    std::vector<char> pending_;
    bool unsynced_ = false;
    std::string note_;
};

}  // namespace trmcom
