// SPDX-License-Identifier: GPL-3.0-or-later
#include "timed_text.h"

#include <QDateTime>
#include <memory>

SavedLines timedLines(int lines, std::function<QString(int)> line,
                      std::function<std::optional<LineBytes>(int)> bytesOf, const LineTimes& times)
{
    // Lines read in one go share their time: it is put in words once for them.
    struct Shown {
        qint64 ms = 0;
        QString text;
    };
    auto shown = std::make_shared<Shown>();
    return {lines, [line = std::move(line), bytesOf = std::move(bytesOf), &times, shown](int i) {
                const std::optional<LineBytes> bytes = bytesOf(i);
                const std::optional<qint64> ms = bytes ? times.at(bytes->first) : std::nullopt;
                if (!ms)
                    return line(i);
                if (shown->text.isEmpty() || *ms != shown->ms)
                    *shown = {*ms, QDateTime::fromMSecsSinceEpoch(*ms).toString(u"HH:mm:ss.zzz ")};
                return shown->text + line(i);
            }};
}
