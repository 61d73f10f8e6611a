// SPDX-License-Identifier: GPL-3.0-or-later
#include "readable_tool_tip.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QWidget>

namespace {

// A word joiner between every two characters: no line break falls there,
// whatever the line breaking rules think of '/', '-' or '.'.
QString unbreakable(const QString& piece)
{
    QString joined;
    joined.reserve(piece.size() * 2);
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (i > 0 && !piece[i].isLowSurrogate())
            joined += QChar(0x2060);
        joined += piece[i] == u' ' ? QChar(QChar::Nbsp) : piece[i];
    }
    return joined;
}

// Splits a sentence into the pieces between which a line may break: at
// blanks, except inside a kept text or a path ("/dev/ttyUSB0",
// "rfc2217://host:2217").
QStringList piecesOf(const QString& sentence, const QStringList& keptWhole)
{
    QString marked = sentence;
    for (const QString& kept : keptWhole)
        if (!kept.isEmpty())
            marked.replace(kept, unbreakable(kept));
    QStringList pieces;
    for (const QString& piece : marked.split(u' ', Qt::SkipEmptyParts)) {
        QString shown = piece;
        shown.remove(QChar(0x2060)).replace(QChar(QChar::Nbsp), u' ');
        pieces << shown;
    }
    return pieces;
}

// The sentences of one line of text: a new one starts after ". " before a
// capital letter, outside a kept text.
QStringList sentencesOf(const QString& line, const QStringList& keptWhole)
{
    QString marked = line;
    for (const QString& kept : keptWhole)
        if (!kept.isEmpty())
            marked.replace(kept, unbreakable(kept));
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=\\.) (?=\\p{Lu})"));
    QStringList sentences;
    for (QString sentence : marked.split(sentenceEnd, Qt::SkipEmptyParts)) {
        sentence.remove(QChar(0x2060)).replace(QChar(QChar::Nbsp), u' ');
        sentences << sentence;
    }
    return sentences;
}

}  // namespace

QStringList toolTipLines(const QString& text, const QFontMetrics& metrics, int width,
                         const QStringList& keptWhole)
{
    QStringList lines;
    for (const QString& given : text.split(u'\n')) {
        for (const QString& sentence : sentencesOf(given, keptWhole)) {
            QString line;
            for (const QString& piece : piecesOf(sentence, keptWhole)) {
                const QString longer = line.isEmpty() ? piece : line + u' ' + piece;
                if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                    lines << line;
                    line = piece;
                } else {
                    line = longer;
                }
            }
            lines << line;
        }
    }
    return lines;
}

QString readableToolTip(const QString& text, const QWidget& widget, const QStringList& keptWhole)
{
    // The tip's own margins and frame come off the window's width.
    const int width = widget.window()->width() - 2 * QFontMetrics(QToolTip::font()).averageCharWidth();
    QStringList lines = toolTipLines(text, QFontMetrics(QToolTip::font()), width, keptWhole);
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

ReadableToolTips::ReadableToolTips(QObject* parent, std::function<QStringList()> keptWhole)
    : QObject(parent), keptWhole_(std::move(keptWhole))
{
}

bool ReadableToolTips::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty())
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), readableToolTip(widget->toolTip(), *widget, keptWhole_()), widget);
    return true;
}
