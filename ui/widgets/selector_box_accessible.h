// SPDX-License-Identifier: GPL-3.0-or-later
// The selectors for screen readers. Qt names a combo box on Linux by its
// value and leaves its label to a relation; the selectors carry their
// label's text as their name, and their text as their value.
#pragma once

// Call it before the first selector is shown; calling it again does nothing.
void installSelectorBoxAccessibility();
