// SPDX-License-Identifier: GPL-3.0-or-later
#include "digit_glyphs.h"

#include <QGlyphRun>
#include <QPainter>

// Paints digits, A to F and blanks as ready glyphs, without laying out text. setFont has to
// succeed before draw does anything: it fills glyphs_ and advances_, both indexed by what indexOf
// returns. draw gathers a row in two reused member lists, so although const it must not run on one
// object from two threads at once.
void DigitGlyphs::setFont(const QFont& font, const std::array<int, 128>& advances)
{
    font_ = QRawFont::fromFont(font);
    const QString shown = QStringLiteral("0123456789ABCDEF ");
    const QList<quint32> found = font_.glyphIndexesForString(shown);
    usable_ = font_.isValid() && found.size() == shown.size();
    for (int k = 0; usable_ && k < shown.size(); ++k) {
        glyphs_[k] = found[k];
        advances_[k] = advances[shown[k].unicode()];
        usable_ = found[k] != 0 || k == blank;  // glyph 0 is the font's "missing" box
    }
}

int DigitGlyphs::indexOf(QChar c)
{
    if (c == u' ')
        return blank;
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    // 'C' gives 67 - 65 + 10 = 12, behind the ten digits.
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool DigitGlyphs::draw(QPainter& painter, const QPointF& at, QStringView text) const
{
    if (!usable_)
        return false;
    rowGlyphs_.resize(0);
    rowPositions_.resize(0);
    int x = 0;
    for (QChar c : text) {
        const int k = indexOf(c);
        // Nothing has been painted yet, so the caller can still draw the text another way.
        if (k < 0)
            return false;
        rowGlyphs_.append(glyphs_[k]);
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
