// SPDX-License-Identifier: GPL-3.0-or-later
// Where the caret steps inside one line of text, as Qt's own text fields
// step: by characters as a reader sees them (grapheme clusters, so an emoji
// or a letter with its accent is one step), and by words, where a run of
// punctuation is a word of its own and the blanks after a word belong to it.
// Backspace takes back one code point only, so an accent can be corrected
// without retyping its letter.
#pragma once

#include <QStringView>
#include <utility>

namespace textboundaries {

// The next and the previous character boundary; the line's end and start
// stay where they are.
qsizetype nextCharacter(QStringView line, qsizetype at);
qsizetype previousCharacter(QStringView line, qsizetype at);
// Where a column inside a character moves to: the boundary after it.
qsizetype characterBoundary(QStringView line, qsizetype at);
// The start of the code point before at (a surrogate pair is one).
qsizetype previousCodePoint(QStringView line, qsizetype at);

// Ctrl+Right and Ctrl+Left: the start of the next word (after the blanks
// following this one) and the start of this or the previous word.
qsizetype nextWord(QStringView line, qsizetype at);
qsizetype previousWord(QStringView line, qsizetype at);
// The word a double click at a column selects: its start and end.
std::pair<qsizetype, qsizetype> wordAt(QStringView line, qsizetype at);

}  // namespace textboundaries
