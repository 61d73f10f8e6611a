// SPDX-License-Identifier: GPL-3.0-or-later
#include "announced_text.h"

#include <QCoreApplication>
#include <algorithm>

QString announced::text(qsizetype skipped, const QString& newest)
{
    if (skipped == 0)
        return newest;
    return QCoreApplication::translate("Announcement", "[%1 characters left out]").arg(skipped) + u'\n'
           + newest;
}

// Walks back from the end, line by line, until the newest lines or the most
// characters are taken; the lines before are only counted.
QString announcedSince(const TextLines& lines, TextPosition from)
{
    const TextPosition end = lines.end();
    TextPosition start = end;
    qsizetype room = announced::mostCharacters;
    for (int taken = 1;; ++taken) {
        const qsizetype lineStart = start.line == from.line ? from.column : 0;
        const qsizetype take = std::clamp<qsizetype>(start.column - lineStart, 0, room);
        start.column -= take;
        room -= take;
        if (start.column > lineStart || start.line == from.line || room == 0
            || taken == announced::newestLines)
            break;
        --room;  // the break before this line
        --start.line;
        start.column = lines.lineLength(start.line);
    }
    qsizetype skipped = start.column - (start.line == from.line ? from.column : 0);
    for (int i = from.line; i < start.line; ++i)
        skipped += lines.lineLength(i) + 1 - (i == from.line ? from.column : 0);
    return announced::text(skipped, lines.text(start, end));
}
