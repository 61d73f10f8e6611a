// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports_file.h"

#include "ports_text.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trmcom {
namespace {

// Eight numbers take a few hundred bytes; a file this big is someone else's.
constexpr std::size_t largestOwnFile = std::size_t{64} * 1024;

QString qtPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

// Why the numbers at path cannot be kept: cause, and where path leads when
// it is a link, for that is what a person must look at.
Outcome notKept(const std::string& path, int cause)
{
    Outcome outcome = outcomeOf(COM_NUMBERS_NOT_KEPT);
    outcome.cause = cause;
    outcome.device = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        outcome.flags |= COM_THROUGH_LINK;
        outcome.fieldText = QFile::encodeName(QFileInfo(qtPath(path)).symLinkTarget()).toStdString();
    }
    return outcome;
}

Outcome unreadable(const std::string& path, int error)
{
    Outcome outcome = notKept(path, COM_FILE_UNREADABLE);
    outcome.systemError = error;
    outcome.detail = std::strerror(error);
    return outcome;
}

Outcome notRegular(const std::string& path, mode_t mode)
{
    Outcome outcome = notKept(path, COM_FILE_NOT_REGULAR);
    outcome.field = S_ISDIR(mode)    ? COM_FILE_FOLDER
                    : S_ISFIFO(mode) ? COM_FILE_FIFO
                    : S_ISSOCK(mode) ? COM_FILE_SOCKET
                    : S_ISCHR(mode)  ? COM_FILE_CHARACTER_DEVICE
                    : S_ISBLK(mode)  ? COM_FILE_BLOCK_DEVICE
                                     : 0;
    return outcome;
}

PortsFile unusable(Outcome why) { return {{}, std::move(why)}; }

std::string stampOf(const struct stat& file)
{
    return std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino) + ":"
           + std::to_string(file.st_mode) + ":" + std::to_string(file.st_size) + ":"
           + std::to_string(file.st_mtim.tv_sec) + "." + std::to_string(file.st_mtim.tv_nsec);
}

// The whole text of a regular file, or why not. Opened without waiting and
// looked at again once open: what was a file a moment ago may be a pipe now.
std::optional<Outcome> readAll(const std::string& path, int descriptor, std::string& text)
{
    struct stat file {};
    if (fstat(descriptor, &file) != 0)
        return unreadable(path, errno);
    if (!S_ISREG(file.st_mode))
        return notRegular(path, file.st_mode);
    char buffer[4096];
    while (text.size() <= largestOwnFile) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got == 0)
            return std::nullopt;
        if (got < 0 && errno != EINTR)
            return unreadable(path, errno);
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    return notKept(path, COM_FILE_TOO_LARGE);
}

std::string written(const std::string& path, const std::map<int, RememberedPort>& ports)
{
    // A new file beside the old one, renamed over it once complete: a crash
    // or a full disk leaves the old numbers. Behind a link, that is beside
    // the link's target, and the link stays.
    QSaveFile file(qtPath(path));
    const std::string text = portsText(ports);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0
        || !file.commit())
        return file.errorString().toStdString();
    return {};
}

}  // namespace

std::string portsFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? std::string{}
                            : QFile::encodeName(folder + "/telmur-terminal/ports.conf").toStdString();
}

std::string portsFileStamp(const std::string& path)
{
    struct stat link {};
    struct stat file {};
    const std::string linkStamp = lstat(path.c_str(), &link) == 0 ? stampOf(link) : "-";
    return linkStamp + "|" + (stat(path.c_str(), &file) == 0 ? stampOf(file) : "-");
}

PortsFile readPortsFile(const std::string& path)
{
    if (path.empty())
        return unusable(notKept(path, COM_NO_CONFIGURATION_FOLDER));
    struct stat file {};
    if (lstat(path.c_str(), &file) != 0)
        return errno == ENOENT ? PortsFile{} : unusable(unreadable(path, errno));
    // Looked at before it is opened: opening a device or a pipe has effects of its own.
    if (stat(path.c_str(), &file) != 0)
        return unusable(errno == ENOENT ? notKept(path, COM_LINK_LEADS_NOWHERE) : unreadable(path, errno));
    if (!S_ISREG(file.st_mode))
        return unusable(notRegular(path, file.st_mode));
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return unusable(unreadable(path, errno));
    std::string text;
    std::optional<Outcome> fault = readAll(path, descriptor, text);
    close(descriptor);
    if (fault)
        return unusable(std::move(*fault));
    PortsText read = readPortsText(text);
    if (read.foreignLine > 0) {
        Outcome foreign = notKept(path, COM_FILE_FOREIGN);
        foreign.line = read.foreignLine;
        return unusable(std::move(foreign));
    }
    return {std::move(read.ports), {}};
}

PortsFile changePortsFile(const std::string& path,
                          const std::function<void(std::map<int, RememberedPort>&)>& change)
{
    if (path.empty())
        return readPortsFile(path);
    const QString folder = QFileInfo(qtPath(path)).path();
    if (!QDir().mkpath(folder)) {
        Outcome notMade = notKept(path, COM_FOLDER_NOT_MADE);
        notMade.fieldText = QFile::encodeName(folder).toStdString();
        return unusable(std::move(notMade));
    }
    // Earlier versions took the same lock, so no two terminals write at once.
    QLockFile lock(qtPath(path + ".lock"));
    if (!lock.tryLock(1000)) {
        Outcome locked = notKept(path, lock.error() == QLockFile::LockFailedError ? COM_FILE_LOCKED
                                                                                  : COM_FILE_NOT_LOCKABLE);
        locked.lockFile = path + ".lock";
        return unusable(std::move(locked));
    }
    PortsFile file = readPortsFile(path);
    if (!file.usable())
        return file;
    change(file.ports);
    if (const std::string fault = written(path, file.ports); !fault.empty()) {
        Outcome notWritten = notKept(path, COM_FILE_NOT_WRITTEN);
        notWritten.detail = fault;
        return unusable(std::move(notWritten));
    }
    return file;
}

}  // namespace trmcom
