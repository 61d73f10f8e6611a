// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_tool_tip.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QToolTip>

namespace {

// Builds the tip's text and hands it to Qt. showLineToolTip either hides the tip or shows what
// lineToolTip returns, which is the time from received above the position from where. Line and
// byte indexes come in counted from 0 and are turned into numbers from 1 only in where.
QString received(qint64 msSinceEpoch)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    //: A date as QDateTime::toString writes it, in the language's usual order.
    const QString date = QCoreApplication::translate("LineToolTip", "yyyy-MM-dd");
    //: A time to the millisecond as QDateTime::toString writes it.
    const QString time = QCoreApplication::translate("LineToolTip", "HH:mm:ss.zzz");
    //: %1 the date, %2 the time, in the two formats above.
    return QCoreApplication::translate("LineToolTip", "received on %1 at %2")
        .arg(at.toString(date), at.toString(time));
}

QString where(int line, std::optional<LineBytes> bytes)
{
    const QString number = QString::number(line + 1);
    if (!bytes)
        return QCoreApplication::translate("LineToolTip", "Line %1, nothing received").arg(number);
    if (bytes->end - bytes->first == 1)
        return QCoreApplication::translate("LineToolTip", "Line %1, byte %2")
            .arg(number, QString::number(bytes->first + 1));
    // The end is exclusive, so it already equals the last byte's number counted from 1: first 339
    // and end 367 read "bytes 340–367".
    return QCoreApplication::translate("LineToolTip", "Line %1, bytes %2–%3")
        .arg(number, QString::number(bytes->first + 1), QString::number(bytes->end));
}

}  // namespace

QString lineToolTip(int line, std::optional<LineBytes> bytes, const LineTimes& times)
{
    // The time is looked up by the line's first byte. Without bytes, or without a time for that
    // byte, the tip is the position alone.
    const std::optional<qint64> at = bytes ? times.at(bytes->first) : std::nullopt;
    return at ? received(*at) + u'\n' + where(line, bytes) : where(line, bytes);
}

bool showLineToolTip(const QHelpEvent& event, QWidget* viewport, const QRect& row, int line,
                     std::optional<LineBytes> bytes, const LineTimes& times)
{
    if (line < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(event.globalPos(), lineToolTip(line, bytes, times), viewport, row);
    return true;
}
