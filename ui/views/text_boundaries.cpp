// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_boundaries.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <string_view>

namespace textboundaries {
namespace {

// The characters that end a word and make one of their own, as in Qt's
// text layout.
bool isSeparator(QChar c)
{
    static constexpr std::u16string_view separators = u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    return separators.find(c.unicode()) != std::u16string_view::npos;
}

bool isBlank(QChar c) { return c.isSpace(); }

bool inWord(QChar c) { return !isBlank(c) && !isSeparator(c); }

// The end of the word or run of separators starting at at.
qsizetype endOfRun(QStringView line, qsizetype at)
{
    if (at < line.size() && isSeparator(line[at])) {
        while (at < line.size() && isSeparator(line[at]))
            ++at;
    } else {
        while (at < line.size() && inWord(line[at]))
            ++at;
    }
    return at;
}

}  // namespace

qsizetype nextCharacter(QStringView line, qsizetype at)
{
    if (at >= line.size())
        return line.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    finder.setPosition(at);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? line.size() : next;
}

qsizetype previousCharacter(QStringView line, qsizetype at)
{
    if (at <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    finder.setPosition(std::min(at, line.size()));
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

qsizetype characterBoundary(QStringView line, qsizetype at)
{
    if (at <= 0 || at >= line.size())
        return at;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    finder.setPosition(at);
    return finder.isAtBoundary() ? at : nextCharacter(line, at);
}

qsizetype previousCodePoint(QStringView line, qsizetype at)
{
    if (at <= 0)
        return 0;
    --at;
    if (at > 0 && line[at].isLowSurrogate() && line[at - 1].isHighSurrogate())
        --at;
    return at;
}

qsizetype nextWord(QStringView line, qsizetype at)
{
    at = endOfRun(line, at);
    while (at < line.size() && isBlank(line[at]))
        ++at;
    return at;
}

qsizetype previousWord(QStringView line, qsizetype at)
{
    while (at > 0 && isBlank(line[at - 1]))
        --at;
    if (at > 0 && isSeparator(line[at - 1])) {
        while (at > 0 && isSeparator(line[at - 1]))
            --at;
    } else {
        while (at > 0 && inWord(line[at - 1]))
            --at;
    }
    return at;
}

// As Qt selects the word under the cursor: from the start of the word the
// character at the column belongs to (or, on blanks, the word before them)
// to that word's end.
std::pair<qsizetype, qsizetype> wordAt(QStringView line, qsizetype at)
{
    at = std::clamp<qsizetype>(at, 0, line.size());
    qsizetype start = at;
    const bool atEndAfterGap = at == line.size() && at > 0 && !inWord(line[at - 1]);
    if (!atEndAfterGap && at > 0)
        start = previousWord(line, at < line.size() ? at + 1 : at);
    return {start, endOfRun(line, start)};
}

}  // namespace textboundaries
