// SPDX-License-Identifier: GPL-3.0-or-later
// The lock files other programs claim a port with: some (minicom among
// them) claim it only with a UUCP lock file naming their process; a file
// whose process is gone is stale.
#pragma once

#include <optional>
#include <string>

namespace trmcom {

struct LockFile {
    std::string path;
    long pid = 0;
};

std::optional<LockFile> liveLockFile(const std::string& path);

}  // namespace trmcom
