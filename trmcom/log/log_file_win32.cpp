// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_file.h"

#include "system_outcome.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace trmcom {

LogFile::Opening LogFile::open(const std::string& path, Outcome& refused)
{
    close();
    // _O_APPEND: every write goes to the end of the file whatever else
    // appends to it.
    fd_ = ::_open(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
    if (fd_ < 0) {
        refused = logFailure(COM_LOG_CANNOT_OPEN, errno);
        return Opening::Refused;
    }
    return Opening::Open;
}

bool LogFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const unsigned part = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
        const int written = ::_write(fd_, data, part);
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool LogFile::sync()
{
    // A pipe or a console cannot be synchronised, and need not be.
    return ::_commit(fd_) == 0 || errno == EINVAL || errno == ENOTSUP;
}

// An open file cannot be moved or deleted here while the log holds it.
bool LogFile::isNamedBy(const std::string&) const { return true; }

void LogFile::close()
{
    if (fd_ >= 0)
        ::_close(fd_);
    fd_ = -1;
}

void sayOnStderr(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace trmcom
