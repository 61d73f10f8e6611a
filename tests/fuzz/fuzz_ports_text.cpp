// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a configuration file holds (it may be planted, or binary): the
// reader takes the terminal's COM numbers from it or names the first line
// that is not one of them, and what it took reads back the same once written.
#include "ports_text.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(input), size);
    const trmcom::PortsText read = trmcom::readPortsText(text);
    if (read.foreignLine < 0)
        std::abort();
    if (read.foreignLine > 0)
        return 0;
    const trmcom::PortsText again = trmcom::readPortsText(trmcom::portsText(read.ports));
    if (again.foreignLine != 0 || again.ports != read.ports)
        std::abort();
    return 0;
}
