// SPDX-License-Identifier: GPL-3.0-or-later
// Mode strings arrive in the terminal's 8-bit code page, Windows-1252; the
// library's reasons are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace trmcom {

// The five codes that Windows-1252 leaves undefined stand for the C1 controls
// of the same number, as Windows itself maps them.
std::string utf8FromCodePage(std::string_view text);

}  // namespace trmcom
