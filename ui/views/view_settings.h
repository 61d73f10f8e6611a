// SPDX-License-Identifier: GPL-3.0-or-later
// How the person last chose to see the receive views, kept between runs in
// the terminal's configuration folder (view.conf).
#pragma once

namespace viewsettings {

// The decimal view shows hexadecimal; false (decimal) until chosen.
bool decimalViewHex();
void rememberDecimalViewHex(bool hex);

}  // namespace viewsettings
