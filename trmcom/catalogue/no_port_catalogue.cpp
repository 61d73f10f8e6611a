// SPDX-License-Identifier: GPL-3.0-or-later
// A build without Qt lists no ports and remembers nothing: COM n means what
// the command line, TELMUR_COM<n> or the platform says.
#include "port_catalogue.h"

namespace trmcom {

PortCatalogue* systemPortCatalogue() { return nullptr; }

}  // namespace trmcom
