// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive_log.h"

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace trmcom {
namespace {

bool syncToDisk(std::FILE* file)
{
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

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
    // "a" never truncates, and every write goes to the end of the file
    // whatever else appends to it.
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) {
        note_ = "not logging: cannot open " + path_ + " for appending: " + std::strerror(errno);
        return false;
    }
    // The bytes wait in pending_ already; a second buffer would only copy them.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    note_ = "logging received bytes to " + path_;
    return true;
}

void ReceiveLog::stop()
{
    flush();
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
}

void ReceiveLog::fail(const char* what)
{
    note_ =
        "logging stopped: " + std::string(what) + " " + path_ + " failed: " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
}

void ReceiveLog::writePending()
{
    if (!file_ || pending_.empty())
        return;
    errno = 0;
    const std::size_t written = std::fwrite(pending_.data(), 1, pending_.size(), file_);
    if (written != pending_.size())
        return fail("writing to");
    pending_.clear();
    unsynced_ = true;
}

void ReceiveLog::flush()
{
    writePending();
    if (!file_ || !unsynced_)
        return;
    unsynced_ = false;
    if (std::fflush(file_) != 0)
        return fail("writing to");
    // A pipe or a terminal cannot be synchronised, and need not be.
    if (!syncToDisk(file_) && errno != EINVAL && errno != ENOTSUP)
        return fail("saving");
}

}  // namespace trmcom
