// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_catalogue.h"

namespace trmcom {
namespace {

// Lets a caller put its own catalogue before the system's; it is not owned here, and null restores
// the system's.
PortCatalogue*& installed()
{
    static PortCatalogue* catalogue = nullptr;
    return catalogue;
}

}  // namespace

PortCatalogue* portCatalogue() { return installed() ? installed() : systemPortCatalogue(); }

void usePortCatalogue(PortCatalogue* catalogue) { installed() = catalogue; }

}  // namespace trmcom
