// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_metrics.h"

#include "code_page.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace textmetrics {
namespace {

// Measures, wraps and draws text one UTF-16 unit at a time, with control characters shown as
// filled boxes holding their names. setFont comes before everything else, as it sets both fonts
// and resets the stored advances. width, wrap, columnAt and draw all add up advanceAt, so row
// breaks and pointer hits agree with what is painted; a change to how one of them counts has to
// reach the others.
constexpr std::array<const char16_t*, 32> controlNames = {
    u"NUL", u"SOH", u"STX", u"ETX", u"EOT", u"ENQ", u"ACK", u"BEL", u"BS",  u"HT",  u"LF",
    u"VT",  u"FF",  u"CR",  u"SO",  u"SI",  u"DLE", u"DC1", u"DC2", u"DC3", u"DC4", u"NAK",
    u"SYN", u"ETB", u"CAN", u"EM",  u"SUB", u"ESC", u"FS",  u"GS",  u"RS",  u"US"};

constexpr std::array<const char16_t*, 32> c1Names = {u"80", u"81", u"82", u"83", u"84", u"85", u"86", u"87",
                                                     u"88", u"89", u"8A", u"8B", u"8C", u"8D", u"8E", u"8F",
                                                     u"90", u"91", u"92", u"93", u"94", u"95", u"96", u"97",
                                                     u"98", u"99", u"9A", u"9B", u"9C", u"9D", u"9E", u"9F"};

}  // namespace

QStringView controlName(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return controlNames[u];
    // The control pictures lie in the order of the codes they depict, so U+000D and U+240D both
    // reach index 13, "CR".
    if (u >= 0x2400 && u < 0x2420)
        return controlNames[u - 0x2400];
    if (u == 0x7f || u == 0x2421)
        return u"DEL";
    if (u >= 0x80 && u < 0xa0)
        return c1Names[u - 0x80];
    // An empty name marks an ordinary character; measure and draw both rely on this to agree on
    // what gets a box.
    return {};
}

}  // namespace textmetrics

namespace {

// The gap between a box and its neighbours, and between a box and its name.
constexpr qreal boxGap = 1;
constexpr qreal namePadding = 1.5;

}  // namespace

void TextMetrics::setFont(const QFont& font)
{
    font_ = font;
    // Kerning or shaping would make a run's width differ from the sum of its characters' advances,
    // on which all positions here rest.
    font_.setKerning(false);
    font_.setStyleStrategy(QFont::PreferNoShaping);
    nameFont_ = font_;
    nameFont_.setBold(false);
    // pixelSize() is -1 for a font set in points. A 20 pixel font gets names of 14, an 8 pixel one
    // gets 6 (5.6 rounded); in points, 6 would give 4.2 and is raised to 4.5.
    if (font.pixelSize() > 0)
        nameFont_.setPixelSize(std::max(6, static_cast<int>(std::lround(font.pixelSize() * 0.7))));
    else
        nameFont_.setPointSizeF(std::max(4.5, font.pointSizeF() * 0.7));
    const QFontMetricsF metrics(font_);
    lineSpacing_ = std::ceil(metrics.lineSpacing());
    ascent_ = std::ceil(metrics.ascent());
    // One slot for each UTF-16 unit, 256 KiB of floats. Widths of the former font must not
    // survive, so both stores are reset together.
    advances_.assign(65536, -1.0F);
    beyondPlane_.clear();
    for (QChar c : codepage::shownCharacters())
        advance(c);
}

qreal TextMetrics::measure(QChar c) const
{
    // Gap and padding on both sides add 5: a name 14 wide takes 19, of which draw fills 17.
    if (const QStringView name = textmetrics::controlName(c); !name.isEmpty())
        return QFontMetricsF(nameFont_).horizontalAdvance(name.toString()) + 2 * (boxGap + namePadding);
    return QFontMetricsF(font_).horizontalAdvance(c);
}

// Expects a surrogate at k. The first half of a pair carries the width of the whole character and
// the second half 0, so a sum over units counts it once.
qreal TextMetrics::surrogateAdvance(QStringView text, qsizetype k) const
{
    const QChar c = text[k];
    if (c.isLowSurrogate() && k > 0 && text[k - 1].isHighSurrogate())
        return 0;
    if (c.isLowSurrogate() || k + 1 == text.size() || !text[k + 1].isLowSurrogate())
        return advance(QChar::ReplacementCharacter);  // a lone half stands for a character lost
    const char32_t code = QChar::surrogateToUcs4(c, text[k + 1]);
    auto known = beyondPlane_.find(code);
    if (known == beyondPlane_.end())
        known = beyondPlane_.insert(
            code, static_cast<float>(QFontMetricsF(font_).horizontalAdvance(text.sliced(k, 2).toString())));
    return *known;
}

qreal TextMetrics::width(QStringView text) const
{
    qreal sum = 0;
    for (qsizetype k = 0; k < text.size(); ++k)
        sum += advanceAt(text, k);
    return sum;
}

// Fills rows with the column at which each row starts, the first being 0 even for an empty line.
// With advances of 10 and a width of 50, "ab cdef" overflows at 'e' and is cut after the blank,
// giving 0 and 3.
void TextMetrics::wrap(QStringView line, qreal width, std::vector<qsizetype>& rows) const
{
    rows.assign(1, 0);
    qreal x = 0;
    qsizetype rowStart = 0;
    qsizetype afterBlank = -1;
    for (qsizetype k = 0; k < line.size(); ++k) {
        const QChar c = line[k];
        const qreal a = advanceAt(line, k);
        // A blank never starts a row by itself; it may hang over the edge.
        if (c == u' ') {
            x += a;
            afterBlank = k + 1;
            continue;
        }
        // Never before a character without advance: the second half of a
        // pair or a combining mark stays with what it belongs to.
        if (x + a > width && k > rowStart && a > 0) {
            // Without a blank in this row the cut falls right before the character that overflows.
            // As k lies beyond rowStart, each row keeps at least one character, however narrow the
            // width.
            const qsizetype cut = afterBlank > rowStart ? afterBlank : k;
            rows.push_back(cut);
            rowStart = cut;
            afterBlank = -1;
            // The characters between the cut and k move to the new row, so their width is counted
            // again.
            x = this->width(line.sliced(cut, k - cut));
        }
        x += a;
    }
}

qsizetype TextMetrics::columnAt(QStringView row, qreal x) const
{
    qreal left = 0;
    for (qsizetype k = 0; k < row.size(); ++k) {
        const qreal a = advanceAt(row, k);
        // The middle of a character decides: with advances of 10, x = 14 gives column 1 and x = 16
        // gives column 2.
        if (x < left + a / 2)
            return k;
        left += a;
    }
    return row.size();
}

// origin is the baseline's start. Plain runs use the painter's current font and pen, so that font
// has to match the measured one.
void TextMetrics::draw(QPainter& painter, QPointF origin, QStringView row, const QColor& background) const
{
    qreal x = origin.x();
    qsizetype runStart = 0;
    qreal runX = x;
    const auto drawRun = [&](qsizetype end) {
        if (end > runStart)
            painter.drawText(QPointF(runX, origin.y()), row.sliced(runStart, end - runStart).toString());
    };
    for (qsizetype k = 0; k < row.size(); ++k) {
        const qreal a = advanceAt(row, k);
        const QStringView name = textmetrics::controlName(row[k]);
        if (!name.isEmpty()) {
            // The text before the box is painted first; the next run then starts behind it.
            drawRun(k);
            const QRectF box(x + boxGap, origin.y() - ascent_ + 1, a - 2 * boxGap, ascent_);
            const QColor ink = painter.pen().color();
            QPainterPath outline;
            outline.addRoundedRect(box, 2, 2);
            painter.fillPath(outline, ink);
            const QFont font = painter.font();
            painter.setFont(nameFont_);
            painter.setPen(background);
            painter.drawText(box, Qt::AlignCenter, name.toString());
            // Pen and font go back because the following runs and boxes use them.
            painter.setPen(ink);
            painter.setFont(font);
            runStart = k + 1;
            runX = x + a;
        }
        x += a;
    }
    drawRun(row.size());
}
