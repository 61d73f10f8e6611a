// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_outcome.h"

#include "busy_reason.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace trmcom {
namespace {

// Who may use the device, as its mode and group say: the advice names the
// group the device really has, or that only its owner may use it.
Outcome permissionDenied(const std::string& path)
{
    Outcome why = outcomeOf(COM_PERMISSION);
    why.device = path;
    // A link (udev's by-id names) is followed to the device it names.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        why.flags |= COM_THROUGH_LINK;
    if (::stat(path.c_str(), &info) != 0)
        return why;
    const bool ownerMay = (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    const bool groupMay = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    const passwd* owner = getpwuid(info.st_uid);
    why.owner = owner ? owner->pw_name : std::to_string(info.st_uid);
    const group* holders = getgrgid(info.st_gid);
    why.group = holders ? holders->gr_name : std::to_string(info.st_gid);
    if (!ownerMay && !groupMay)
        why.flags |= COM_NOBODY;
    else if (!groupMay)
        why.flags |= COM_ONLY_OWNER;
    return why;
}

}  // namespace

std::string systemText(int error) { return std::strerror(error); }

Outcome openFailure(int error, const std::string& path)
{
    Outcome why;
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO: why = outcomeOf(COM_NO_SUCH_DEVICE); break;
    case EACCES:
    case EPERM: why = permissionDenied(path); break;
    case EBUSY: return busy(path, holdersOf(path));
    default: why = outcomeOf(COM_CANNOT_OPEN); break;
    }
    why.device = path;
    why.systemError = error;
    why.detail = systemText(error);
    return why;
}

Outcome goneFailure(int error)
{
    if (error == EIO)
        return outcomeOf(COM_HUNG_UP);
    return systemOutcome(COM_SYSTEM_ERROR, error, systemText(error));
}

Outcome settingFailure(int code, int error) { return systemOutcome(code, error, systemText(error)); }

Outcome connectFailure(int error)
{
    const int code = error == ECONNREFUSED ? COM_REFUSED
                     : error == ETIMEDOUT  ? COM_NO_ANSWER
                                           : COM_CANNOT_CONNECT;
    return systemOutcome(code, error, systemText(error));
}

Outcome logFailure(int code, int error)
{
    // A pipe's reader that went away is said as such, not as the system's words.
    if (error == EPIPE && code == COM_LOG_WRITE_FAILED)
        return outcomeOf(COM_LOG_READER_GONE);
    return systemOutcome(code, error, systemText(error));
}

}  // namespace trmcom
