// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging on after a double or triple click selects whole words (or
// numbers) or lines, in both receive views: from the unit first picked to the
// unit under the pointer, whichever way the pointer went.
#pragma once

#include <algorithm>
#include <utility>

// The anchor and the moving end, given the picked unit, the place under the
// pointer and the unit there.
template <typename Place>
std::pair<Place, Place> extendPicked(const std::pair<Place, Place>& picked, Place at,
                                     const std::pair<Place, Place>& unit)
{
    if (at < picked.first)
        return {picked.second, unit.first};
    return {picked.first, std::max(picked.second, unit.second)};
}
