// SPDX-License-Identifier: GPL-3.0-or-later
// How the text receive view measures, wraps and draws its characters.
//
// Each character is as wide as its advance in a table (the 256 code-page
// characters measured once per font, any other on first sight), and the font
// is drawn without shaping, so a row's width is the sum of its advances: a
// line is wrapped without laying it out, and only the rows in sight are
// ever drawn. Control codes and the code page's undefined bytes are drawn as
// their short names in small letters inside a box. A character beyond the
// Basic Multilingual Plane (two UTF-16 units) has its advance on its first
// unit and none on its second.
#pragma once

#include <QFont>
#include <QHash>
#include <QStringView>
#include <vector>

class QPainter;
class QPointF;
class QColor;

namespace textmetrics {

// "NUL" … "US", "DEL", or two hex digits for a C1 code, for both the control
// codes themselves and the control pictures standing for them; empty for
// any other character.
QStringView controlName(QChar c);

}  // namespace textmetrics

class TextMetrics {
public:
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }
    qreal lineSpacing() const { return lineSpacing_; }
    qreal ascent() const { return ascent_; }

    qreal advance(QChar c) const
    {
        float& known = advances_[c.unicode()];
        if (known < 0)
            known = static_cast<float>(measure(c));
        return known;
    }
    // The advance of text[k], a surrogate pair counted as one character.
    qreal advanceAt(QStringView text, qsizetype k) const
    {
        const QChar c = text[k];
        return c.isSurrogate() ? surrogateAdvance(text, k) : advance(c);
    }
    qreal width(QStringView text) const;
    // Where the rows of a line begin when wrapped at width: after the last
    // blank that fits, else after the last character that fits; blanks may
    // hang past the edge. rows[0] is 0.
    void wrap(QStringView line, qreal width, std::vector<qsizetype>& rows) const;
    // The column of row nearest to x.
    qsizetype columnAt(QStringView row, qreal x) const;
    // Draws row with its baseline's left end at origin, in the pen's colour;
    // boxed names show their letters in background.
    void draw(QPainter& painter, QPointF origin, QStringView row, const QColor& background) const;

private:
    qreal measure(QChar c) const;
    qreal surrogateAdvance(QStringView text, qsizetype k) const;

    QFont font_;
    QFont nameFont_;
    qreal lineSpacing_ = 1;
    qreal ascent_ = 1;
    mutable std::vector<float> advances_;
    mutable QHash<char32_t, float> beyondPlane_;  // pairs, on first sight
};
