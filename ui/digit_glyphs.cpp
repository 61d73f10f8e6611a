// SPDX-License-Identifier: GPL-3.0-or-later
#include "digit_glyphs.h"

#include <QGlyphRun>
#include <QPainter>

void DigitGlyphs::setFont(const QFont& font, const std::array<int, 128>& advances)
{
    font_ = QRawFont::fromFont(font);
    const QList<quint32> found = font_.glyphIndexesForString(QStringLiteral("0123456789 "));
    usable_ = font_.isValid() && found.size() == 11;
    // Stops at the first digit the font lacks; draw() then refuses each line and the caller has to
    // draw the text another way.
    for (int k = 0; usable_ && k < 11; ++k) {
        glyphs_[k] = found[k];
        advances_[k] = advances[k == blank ? ' ' : '0' + k];
        usable_ = found[k] != 0 || k == blank;  // glyph 0 is the font's "missing" box
    }
}

bool DigitGlyphs::draw(QPainter& painter, const QPointF& at, QStringView text) const
{
    if (!usable_)
        return false;
    // Emptied by resizing, so that the lists can keep their storage from row to row.
    rowGlyphs_.resize(0);
    rowPositions_.resize(0);
    int x = 0;
    for (QChar c : text) {
        const int k = c == u' ' ? blank : c.unicode() - u'0';
        if (k < 0 || k > blank)
            return false;
        rowGlyphs_.append(glyphs_[k]);
        // Positions are relative to the start of the line: with advances of 8, "13 " is placed at
        // 0, 8 and 16.
        rowPositions_.append(QPointF(x, 0));
        x += advances_[k];
    }
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(rowGlyphs_);
    run.setPositions(rowPositions_);
    painter.drawGlyphRun(at, run);
    return true;
}
