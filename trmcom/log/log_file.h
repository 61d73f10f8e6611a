// SPDX-License-Identifier: GPL-3.0-or-later
// The file the receive log appends to, as the system holds it: opened
// without waiting (a FIFO may have no reader yet), written without a signal
// that could end the program, and recognised by its path, so that a file
// moved or deleted under the log is noticed.
#pragma once

#include "outcome.h"

#include <cstddef>
#include <string>

namespace trmcom {

class LogFile {
public:
    enum class Opening { Open, NoReaderYet, Refused };

    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() { close(); }

    // Opens path for appending, created when missing, never truncated. Only
    // a file, a FIFO or a character device (a terminal, /dev/stdout) is
    // taken; a FIFO nobody reads yet is NoReaderYet, to be tried again later.
    // Why it was refused goes to refused: COM_LOG_CANNOT_OPEN or COM_LOG_NOT_A_FILE.
    Opening open(const std::string& path, Outcome& refused);
    bool isOpen() const { return fd_ >= 0; }
    // All of it, or false with errno saying why (EPIPE: a pipe's reader went away).
    bool write(const char* data, std::size_t size);
    // Hands what was written to the disk; a pipe or a terminal need not be.
    bool sync();
    // False once the file was moved away from path or deleted, or another
    // file was put in its place; always true for what is not a plain file.
    bool isNamedBy(const std::string& path) const;
    void close();

private:
    int fd_ = -1;
    bool plainFile_ = false;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

// One line on the standard error stream in the program's name, safe from
// SIGPIPE as the log's own writes are.
void sayOnStderr(const std::string& text);

}  // namespace trmcom
