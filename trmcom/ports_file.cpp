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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trmcom {
namespace {

// Eight numbers take a few hundred bytes; a file this big is someone else's.
constexpr std::size_t largestOwnFile = std::size_t{64} * 1024;

const std::string moveItAway = "move it away, and they are kept in a new file there.";

QString qtPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

std::string systemReason(int error) { return std::strerror(error); }

// The path, and where it leads when it is a link: that is what a person must look at.
std::string subjectOf(const std::string& path)
{
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    return path + " (a link to " + QFile::encodeName(QFileInfo(qtPath(path)).symLinkTarget()).toStdString()
           + ")";
}

PortsFile unusable(const std::string& path, const std::string& fault,
                   const std::string& whatToDo = moveItAway)
{
    return {{},
            "COM numbers cannot be kept: " + subjectOf(path) + " " + fault
                + ". Numbers given now last for this run only; " + whatToDo};
}

std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "no regular file";
}

std::string stampOf(const struct stat& file)
{
    return std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino) + ":"
           + std::to_string(file.st_mode) + ":" + std::to_string(file.st_size) + ":"
           + std::to_string(file.st_mtim.tv_sec) + "." + std::to_string(file.st_mtim.tv_nsec);
}

// The whole text of a regular file, or why not. Opened without waiting and
// looked at again once open: what was a file a moment ago may be a pipe now.
std::string readAll(int descriptor, std::string& text)
{
    struct stat file {};
    if (fstat(descriptor, &file) != 0)
        return "cannot be read (" + systemReason(errno) + ")";
    if (!S_ISREG(file.st_mode))
        return "is " + kindOf(file.st_mode) + ", not a file";
    char buffer[4096];
    while (text.size() <= largestOwnFile) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got == 0)
            return {};
        if (got < 0 && errno != EINTR)
            return "cannot be read (" + systemReason(errno) + ")";
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    return "is larger than the terminal's COM numbers ever are";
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
        return {
            {},
            "COM numbers cannot be kept: there is no configuration folder (HOME is not set). Numbers "
            "given now last for this run only; set HOME, and they are kept in ~/.config/telmur-terminal."};
    struct stat file {};
    if (lstat(path.c_str(), &file) != 0)
        return errno == ENOENT ? PortsFile{} : unusable(path, "cannot be read (" + systemReason(errno) + ")");
    // Looked at before it is opened: opening a device or a pipe has effects of its own.
    if (stat(path.c_str(), &file) != 0)
        return errno == ENOENT ? unusable(path, "leads nowhere",
                                          "remove the link, or put the terminal's file where it leads.")
                               : unusable(path, "cannot be read (" + systemReason(errno) + ")");
    if (!S_ISREG(file.st_mode))
        return unusable(path, "is " + kindOf(file.st_mode) + ", not a file");
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return unusable(path, "cannot be read (" + systemReason(errno) + ")");
    std::string text;
    const std::string fault = readAll(descriptor, text);
    close(descriptor);
    if (!fault.empty())
        return unusable(path, fault);
    PortsText read = readPortsText(text);
    if (read.foreignLine > 0)
        return unusable(path, "holds more than the terminal's COM numbers (line "
                                  + std::to_string(read.foreignLine)
                                  + " is none of them), so the terminal leaves it as it is");
    return {std::move(read.ports), {}};
}

PortsFile changePortsFile(const std::string& path,
                          const std::function<void(std::map<int, RememberedPort>&)>& change)
{
    if (path.empty())
        return readPortsFile(path);
    const QString folder = QFileInfo(qtPath(path)).path();
    if (!QDir().mkpath(folder))
        return unusable(path,
                        "cannot be made (its folder " + QFile::encodeName(folder).toStdString()
                            + " cannot be created)",
                        "check that folder's permissions.");
    // Earlier versions took the same lock, so no two terminals write at once.
    QLockFile lock(qtPath(path + ".lock"));
    if (!lock.tryLock(1000))
        return unusable(path,
                        lock.error() == QLockFile::LockFailedError
                            ? "is being changed by another program (it holds " + path + ".lock)"
                            : "cannot be locked (" + path + ".lock cannot be made)",
                        "try again, or check the folder's permissions.");
    PortsFile file = readPortsFile(path);
    if (!file.problem.empty())
        return file;
    change(file.ports);
    if (const std::string fault = written(path, file.ports); !fault.empty())
        return unusable(path, "could not be written (" + fault + ")",
                        "make room on the disk, or check the permissions of the file and its folder.");
    return file;
}

}  // namespace trmcom
