// SPDX-License-Identifier: GPL-3.0-or-later
// The received bytes kept in a file: appended raw as they are read, written
// through to the disk whenever the input has been emptied, so a crash or a
// power cut loses at most what was read since. A FIFO without a reader is
// opened once one comes; a file moved or deleted under the log (logrotate)
// is opened again by its path. A file that cannot be opened or written is
// said once, in note() (a failed write on stderr too); logging then stops
// and the port goes on.
// The timestamped form writes, in place of the raw bytes, one line per chunk
// read from the device: its local time to the millisecond, two blanks, its
// bytes as upper-case hex pairs one blank apart:
//   2026-12-24 11:20:14.123  48 49 0D 0A
// A line ends when the input has been emptied, so a chunk read over two
// polls (a flood) goes on in a line of its own with the same time.
#pragma once

#include "log_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trmcom {

class ReceiveLog {
public:
    enum class Form { Raw, Timestamped };

    explicit ReceiveLog(Form form = Form::Raw) : form_(form) {}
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
    // Whether bytes added now go to the file.
    bool isOn() const { return file_.isOpen(); }
    // For the timestamped form: the byte, when it was read and in which chunk.
    void addTimed(std::uint8_t byte, std::int64_t msSinceEpoch, std::uint64_t chunkNumber)
    {
        if (!file_.isOpen())
            return;
        if (lineOpen_ && chunkNumber == lineChunk_)
            pending_.push_back(' ');
        else
            startLine(msSinceEpoch, chunkNumber);
        pending_.push_back(hexDigits[byte >> 4]);
        pending_.push_back(hexDigits[byte & 0xF]);
        if (pending_.size() >= chunk)
            writePending();
    }
    // Hands what was added to the file and the file to the disk; a FIFO
    // still without a reader is tried again.
    void flush();

    // Where the bytes go, or why they do not: COM_NOTHING when no log was asked for.
    const Outcome& outcome() const { return outcome_; }
    // The same in the library's English; empty when no log was asked for.
    std::string note() const;

private:
    static constexpr std::size_t chunk = std::size_t{64} * 1024;
    static constexpr char hexDigits[] = "0123456789ABCDEF";

    void startLine(std::int64_t msSinceEpoch, std::uint64_t chunkNumber);
    void openForItsReader();
    void openAgain();
    void writePending();
    void stop();
    void fail(Outcome why);
    void say(Outcome outcome);

    Form form_;
    bool lineOpen_ = false;
    std::uint64_t lineChunk_ = 0;
    LogFile file_;
    std::string path_;
    bool waitingForReader_ = false;
    std::vector<char> pending_;
    bool unsynced_ = false;
    Outcome outcome_;
};

}  // namespace trmcom
