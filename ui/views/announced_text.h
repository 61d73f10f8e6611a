// SPDX-License-Identifier: GPL-3.0-or-later
// How much of a tick's new text a screen reader is told: the newest lines
// only, after a note of how much came before them. A flood is more than
// anyone can listen to, and a message carrying all of it to the screen
// reader would cost that text's memory several times over.
#pragma once

#include "text_lines.h"

#include <QString>

namespace announced {

inline constexpr int newestLines = 4;
inline constexpr qsizetype mostCharacters = 512;

// What is told of added text whose end is newest, skipped characters
// coming before it.
QString text(qsizetype skipped, const QString& newest);

}  // namespace announced

// The text view's text from `from` to its end, as told.
QString announcedSince(const TextLines& lines, TextPosition from);
