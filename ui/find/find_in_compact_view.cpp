// SPDX-License-Identifier: GPL-3.0-or-later
// Finding in the decimal receive view: each received byte is an entry of
// its line, its number and a blank, so a byte's place is the start of its
// entry and a match covers whole numbers, in decimal or in hex.
#include "compact_view.h"
#include "find_bar.h"
#include "view_find.h"

namespace {

// Where entry k of a line begins: after its k-th blank.
qsizetype entryColumn(QStringView line, qint64 k)
{
    qsizetype column = 0;
    for (; k > 0 && column < line.size(); ++column)
        if (line[column] == u' ')
            --k;
    return column;
}

qint64 entriesBefore(QStringView line, qsizetype column)
{
    return line.first(std::min(column, line.size())).count(u' ');
}

class CompactPlaces final : public FindPlaces {
public:
    explicit CompactPlaces(CompactView& view) : view_(view), lines_(view.lines()) {}

    FindForm form() const override { return view_.hex() ? FindForm::Hex : FindForm::Decimal; }
    bool isEmpty() const override { return view_.characterCount() == 0; }

    // From the entry after the one the selection starts in, or the first.
    qint64 nextFrom() const override
    {
        if (!view_.hasSelection())
            return 0;
        const CompactPlace start = view_.selection().first;
        const QString line = lines_.line(start.line);
        const bool inEntry = start.column < line.size();
        return byteOf(start.line, entriesBefore(line, start.column)) + (inEntry ? 1 : 0);
    }

    qint64 previousBefore() const override
    {
        const CompactPlace start = view_.selection().first;
        return byteOf(start.line, entriesBefore(lines_.line(start.line), start.column));
    }

    // From the first number's first digit to the last number's last.
    bool select(qint64 from, qint64 length) override
    {
        const int first = lines_.lineOfByte(from);
        const int last = lines_.lineOfByte(from + length - 1);
        if (!lines_.showsBytes(first) || !lines_.showsBytes(last))
            return false;
        const CompactPlace anchor{first, entryColumn(lines_.line(first), from - lines_.firstByte(first))};
        const CompactPlace extent{last,
                                  entryColumn(lines_.line(last), from + length - lines_.firstByte(last)) - 1};
        view_.select(anchor, extent);
        return true;
    }

    // The view scrolls sideways to a match by itself: the bar takes the
    // horizontal scroll bar's place, so a row more stays in sight.
    void makeRoom(int height) override
    {
        view_.setHorizontalScrollBarPolicy(height > 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        view_.setRoomBelow(height);
    }

private:
    // Entry k of a line that shows its bytes; a line of its own text has
    // no bytes to point into, and counts as its first.
    qint64 byteOf(int line, qint64 k) const
    {
        if (!lines_.showsBytes(line))
            return lines_.firstByte(line);
        return std::min(lines_.firstByte(line) + k, lines_.firstByte(line + 1));
    }

    CompactView& view_;
    const CompactLines& lines_;
};

}  // namespace

ViewFind* attachFind(CompactView& view, const ReceivedBytes& bytes)
{
    auto* find = new ViewFind(view, bytes, std::make_unique<CompactPlaces>(view));
    QObject::connect(&view, &CompactView::findRequested, find, &ViewFind::open);
    QObject::connect(&view, &CompactView::hexChosen, find,
                     [find](bool hex) { find->bar()->setForm(hex ? FindForm::Hex : FindForm::Decimal); });
    return find;
}
