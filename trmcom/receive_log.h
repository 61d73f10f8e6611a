// SPDX-License-Identifier: GPL-3.0-or-later
// The received bytes kept in a file: appended raw as they are read, written
// through to the disk whenever the input has been emptied, so a crash or a
// power cut loses at most what was read since. A file that cannot be opened
// or written is said once, in note(); logging then stops and the port goes on.
#pragma once

#include <cstdint>
#include <cstdio>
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
    // the file is open.
    bool start(const std::string& path);
    void add(std::uint8_t byte)
    {
        if (!file_)
            return;
        pending_.push_back(static_cast<char>(byte));
        if (pending_.size() >= chunk)
            writePending();
    }
    // Hands what was added to the file and the file to the disk.
    void flush();

    // Where the bytes go, or why they do not; empty when no log was asked for.
    const std::string& note() const { return note_; }

private:
    static constexpr std::size_t chunk = 64 * 1024;

    void writePending();
    void stop();
    void fail(const char* what);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<char> pending_;
    bool unsynced_ = false;
    std::string note_;
};

}  // namespace trmcom
