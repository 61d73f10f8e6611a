// SPDX-License-Identifier: GPL-3.0-or-later
#include "timed_text.h"

#include <QDateTime>

QString timedText(int lines, const std::function<QString(int)>& line,
                  const std::function<std::optional<LineBytes>(int)>& bytesOf, const LineTimes& times)
{
    QString text;
    // Lines read in one go share their time: it is written out once for them.
    qint64 shownMs = 0;
    QString shown;
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += u'\n';
        const std::optional<LineBytes> bytes = bytesOf(i);
        if (const std::optional<qint64> ms = bytes ? times.at(bytes->first) : std::nullopt) {
            if (shown.isEmpty() || *ms != shownMs) {
                shown = QDateTime::fromMSecsSinceEpoch(*ms).toString(u"HH:mm:ss.zzz ");
                shownMs = *ms;
            }
            text += shown;
        }
        text += line(i);
    }
    return text;
}
