// SPDX-License-Identifier: GPL-3.0-or-later
#include "busy_reason.h"

namespace trmcom {
namespace {

// Gives "NAME (pid 123)", or "a program (pid 123)" when the name is empty.
std::string named(const Holder& holder)
{
    return (holder.program.empty() ? std::string("a program") : holder.program) + " (pid "
           + std::to_string(holder.pid) + ")";
}

// Three holders become "A, B and C": the second is preceded by a comma, and the last, where i + 1
// equals the count, by "and".
std::string listed(const std::vector<Holder>& holders)
{
    std::string text;
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if (i > 0)
            text += i + 1 == holders.size() ? " and " : ", ";
        text += named(holders[i]);
    }
    return text;
}

}  // namespace

// With no holder found and none hidden from view, only a mark can explain the busy port. The other
// end of a pseudo-terminal is not considered.
bool markLeftBehind(const DeviceHolders& holders) { return holders.programs.empty() && !holders.unseen; }

// Words the reason from the surest finding down: programs that were found, then the
// pseudo-terminal's other end, then what may be hidden.
std::string busyText(const std::string& path, const DeviceHolders& holders)
{
    if (holders.programs.size() == 1)
        return "busy: " + named(holders.programs.front()) + " holds it. Close that program and open again";
    if (!holders.programs.empty())
        return "busy: " + listed(holders.programs) + " hold it. Close those programs and open again";
    const std::string fuser = "(sudo fuser -v " + path + " names it)";
    // From here on otherEnd is set, so the texts below may dereference it.
    if (!holders.otherEnd)
        return "busy: another program holds it " + fuser + ". Close that program and open again";
    if (!holders.unseen)
        return "busy: " + named(*holders.otherEnd)
               + ", the pseudo-terminal's other end, holds it. Close that program and open again";
    return "busy: none of your programs holds it but " + named(*holders.otherEnd)
           + ", the pseudo-terminal's other end. Either another user's program holds it " + fuser
           + ", or a program that was killed left it marked for one program only, a mark that stays until "
             "the other end is restarted";
}

std::string busyByLockFileText(long pid, const std::string& lockFile)
{
    return "busy: " + named({pid, programOf(pid)}) + " holds it, by its lock file " + lockFile
           + ". Close that program and open again";
}

}  // namespace trmcom
