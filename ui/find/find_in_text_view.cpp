// SPDX-License-Identifier: GPL-3.0-or-later
// Finding in the text receive view: a line as received is its run of bytes,
// each shown as one character but codes 0 and 10, which show nothing. A
// line the person edited shows other text than it received: its bytes are
// passed over.
#include "find_bar.h"
#include "text_view.h"
#include "view_find.h"

namespace {

class TextPlaces final : public FindPlaces {
public:
    TextPlaces(TextView& view, const ReceivedBytes& bytes) : view_(view), lines_(view.lines()), bytes_(bytes)
    {
    }

    FindForm form() const override { return FindForm::Text; }
    bool isEmpty() const override { return bytes_.isEmpty() || lines_.characters() == 0; }
    qint64 nextFrom() const override
    {
        if (!view_.hasSelection())
            return byteAt(view_.caret());
        // Past the byte of the selection's first character.
        qint64 k = byteAt(std::min(view_.anchor(), view_.caret()));
        while (k < bytes_.size() && !TextLines::shows(bytes_.at(k)))
            ++k;
        return k + 1;
    }
    qint64 previousBefore() const override { return byteAt(std::min(view_.anchor(), view_.caret())); }

    bool select(qint64 from, qint64 length) override
    {
        const int first = lines_.lineOfByte(from);
        const int last = lines_.lineOfByte(from + length - 1);
        for (int line = first; line <= last; ++line)
            if (!lines_.showsBytes(line))
                return false;
        const TextPosition anchor{first, shownBetween(lines_.firstByte(first), from)};
        view_.select(anchor, {last, shownBetween(lines_.firstByte(last), from + length)});
        view_.ensureVisible(anchor);
        return true;
    }

    void makeRoom(int height) override { view_.setRoomBelow(height); }

private:
    qsizetype shownBetween(qint64 from, qint64 to) const
    {
        qsizetype shown = 0;
        for (qint64 k = from; k < to; ++k)
            shown += TextLines::shows(bytes_.at(k)) ? 1 : 0;
        return shown;
    }

    // The byte after the characters before a position; an edited line
    // counts as its first byte, its matches being passed over anyway.
    qint64 byteAt(TextPosition at) const
    {
        qint64 k = lines_.firstByte(at.line);
        if (!lines_.showsBytes(at.line))
            return k;
        const qint64 end = std::min<qint64>(lines_.firstByte(at.line + 1), bytes_.size());
        for (qsizetype shown = 0; shown < at.column && k < end; ++k)
            shown += TextLines::shows(bytes_.at(k)) ? 1 : 0;
        return k;
    }

    TextView& view_;
    const TextLines& lines_;
    const ReceivedBytes& bytes_;
};

}  // namespace

ViewFind* attachFind(TextView& view, const ReceivedBytes& bytes)
{
    auto* find = new ViewFind(view, bytes, std::make_unique<TextPlaces>(view, bytes));
    QObject::connect(&view, &TextView::findRequested, find, &ViewFind::open);
    return find;
}
