// SPDX-License-Identifier: GPL-3.0-or-later
// Switching the decimal receive view between its decimal and hexadecimal
// form. Both forms hold the same bytes on the same lines, each byte's entry
// ending in a blank, so a place at a line's start or end, at an entry's
// start or at the end of its number is the same place in the other form.
#include "compact_view.h"

#include <QScrollBar>
#include <optional>

namespace {

struct EntryPlace {
    qsizetype entry = 0;       // how many blanks lie before the place
    bool beforeBlank = false;  // at the end of the entry's number
    bool atEnd = false;        // at the line's end
};

std::optional<EntryPlace> entryPlaceOf(QStringView line, qsizetype column)
{
    if (column >= line.size())
        return EntryPlace{0, false, true};
    const qsizetype blanks = line.first(column).count(u' ');
    if (line[column] == u' ')
        return EntryPlace{blanks, true, false};
    if (column == 0 || line[column - 1] == u' ')
        return EntryPlace{blanks, false, false};
    return std::nullopt;  // inside a number
}

qsizetype columnOf(QStringView line, EntryPlace place)
{
    if (place.atEnd)
        return line.size();
    qsizetype column = 0;
    for (qsizetype seen = 0; column < line.size(); ++column) {
        if (seen == place.entry && (!place.beforeBlank || line[column] == u' '))
            break;
        if (line[column] == u' ')
            ++seen;
    }
    return column;
}

}  // namespace

void CompactView::setHex(bool hex)
{
    if (hex == lines_.hex())
        return;
    const std::optional<EntryPlace> anchor = entryPlaceOf(lines_.line(anchor_.line), anchor_.column);
    const std::optional<EntryPlace> extent = entryPlaceOf(lines_.line(caret_.line), caret_.column);
    lines_.setHex(hex);
    picked_ = {};
    if (anchor && extent) {
        anchor_.column = columnOf(lines_.line(anchor_.line), *anchor);
        caret_.column = columnOf(lines_.line(caret_.line), *extent);
        offerSelection();
    } else {
        selectNothing();
    }
    updateScrollBars();
    viewport()->update();
}
