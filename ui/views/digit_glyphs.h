// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of digits and blanks, all that a received decimal line holds (hex
// digits A to F too, for the hexadecimal form), drawn
// from glyphs looked up once. Shaping a row each time it is drawn costs more
// than receiving it; these characters need no shaping, only their glyphs
// side by side.
#pragma once

#include <QList>
#include <QRawFont>
#include <QStringView>
#include <array>

class QFont;
class QPainter;
class QPointF;

class DigitGlyphs {
public:
    // advances: of the characters 0 to 127, as the view measures its lines.
    void setFont(const QFont& font, const std::array<int, 128>& advances);
    // Draws text with its baseline starting at at; false, drawing nothing,
    // when text holds anything but digits, A to F and blanks.
    bool draw(QPainter& painter, const QPointF& at, QStringView text) const;

private:
    static int indexOf(QChar c);  // -1 for a character not among them
    static constexpr int blank = 16;
    QRawFont font_;
    std::array<quint32, 17> glyphs_{};  // '0' to '9', 'A' to 'F', then the blank
    std::array<int, 17> advances_{};
    bool usable_ = false;
    mutable QList<quint32> rowGlyphs_;
    mutable QList<QPointF> rowPositions_;
};
