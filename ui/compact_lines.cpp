// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_lines.h"

#include "compact_view.h"

namespace {

// "0 " to "255 ", to write a line's entries without formatting numbers.
struct Entry {
    std::array<QChar, 4> characters;
    qsizetype size;
};

const std::array<Entry, 256>& entries()
{
    static const auto made = [] {
        std::array<Entry, 256> all{};
        for (int b = 0; b < 256; ++b) {
            const QString text = QString::number(b) + u' ';
            std::copy(text.begin(), text.end(), all[static_cast<std::size_t>(b)].characters.begin());
            all[static_cast<std::size_t>(b)].size = text.size();
        }
        return all;
    }();
    return made;
}

}  // namespace

CompactLines::CompactLines(ReceivedBytes& bytes, CompactView& view)
    : bytes_(bytes), view_(view), counts_(1, 0), blockStarts_(1, 0)
{
}

void CompactLines::countOneMoreInALongLine(int i)
{
    std::uint8_t& count = counts_[static_cast<std::size_t>(i)];
    if (count == longLine)
        ++longCounts_[i];
    else
        count = longLine, longCounts_[i] = longLine;
}

qsizetype CompactLines::countOf(int i) const
{
    const std::uint8_t count = counts_[static_cast<std::size_t>(i)];
    return count == longLine ? longCounts_.at(i) : count;
}

// Drawing asks for the rows in sight only, so adding up to 63 counts is
// cheaper than keeping a position for every line.
qsizetype CompactLines::startOf(int i) const
{
    if (i == storedLines() - 1)
        return lastStart_;
    const int first = i / linesABlock * linesABlock;
    qsizetype start = blockStarts_[static_cast<std::size_t>(i / linesABlock)];
    for (int j = first; j < i; ++j)
        start += countOf(j);
    return start;
}

void CompactLines::writeEntries(int i, QString& text) const
{
    text.resize(0);
    const qsizetype start = startOf(i);
    const qsizetype end = std::min(start + countOf(i), bytes_.size());
    const std::array<Entry, 256>& all = entries();
    for (qsizetype k = start; k < end; ++k) {
        const Entry& entry = all[bytes_.at(k)];
        text.append(entry.characters.data(), entry.size);
    }
}

QStringView CompactLines::storedLine(int i) const
{
    if (!ownText_.empty())
        if (const auto own = ownText_.find(i); own != ownText_.end())
            return own->second;
    QString& text = i == storedLines() - 1 ? latest_ : earlier_;
    writeEntries(i, text);
    return text;
}

qsizetype CompactLines::appendToOwnText(int i, QStringView more)
{
    QString text = storedLine(i).toString();
    const qsizetype before = text.size();
    text += more;
    characters_ += text.size() - before;
    lastWidth_ = width(text);
    ownText_[i] = text;
    lastIsRun_ = false;
    return text.size();
}

void CompactLines::replaceLine(int i, const QString& text)
{
    newest_ = i;
    characters_ += text.size() - storedLine(i).size();
    ownText_[i] = QString(text.constData(), text.size());  // its own characters, no spare room
    if (i == storedLines() - 1)
        lastWidth_ = width(text), lastIsRun_ = false;
    else
        widest_ = std::max(widest_, width(text));
}

void CompactLines::appendBreak()
{
    widest_ = std::max(widest_, lastWidth_);
    counts_.push_back(0);
    const int added = storedLines() - 1;
    lastStart_ = end_;
    if (added % linesABlock == 0)
        blockStarts_.push_back(lastStart_);
    lastCharacters_ = 0;
    lastWidth_ = 0;
    lastIsRun_ = true;
    newest_ = added;
}

void CompactLines::clear()
{
    counts_ = std::vector<std::uint8_t>(1, 0);
    blockStarts_ = std::vector<qsizetype>(1, 0);
    longCounts_.clear();
    ownText_.clear();
    lastStart_ = end_ = lastCharacters_ = characters_ = 0;
    earlier_ = latest_ = QString();
    widest_ = lastWidth_ = 0;
    lastIsRun_ = true;
    newest_ = -1;
}

void CompactLines::flush()
{
    if (newest_ < 0)
        return;  // ten ticks a second with nothing received cost nothing
    view_.showNewest(newest_);
    newest_ = -1;
}

void CompactLines::setAdvances(const std::array<int, 128>& advances)
{
    advances_ = advances;
    widestAdvance_ = *std::max_element(advances_.begin(), advances_.end());
    const std::array<Entry, 256>& all = entries();
    for (std::size_t b = 0; b < all.size(); ++b)
        entryWidth_[b] = width(QStringView(all[b].characters.data(), all[b].size));
    // Line by line in order, each starting where the one before ended.
    const int last = storedLines() - 1;
    widest_ = 0;
    qsizetype start = 0;
    for (int i = 0; i < last; ++i) {
        const qsizetype end = start + countOf(i);
        widest_ = std::max(widest_, hasOwnText(i) ? width(ownText_.at(i)) : entriesWidth(start, end));
        start = end;
    }
    lastWidth_ = hasOwnText(last) ? width(ownText_.at(last)) : entriesWidth(lastStart_, end_);
}

int CompactLines::width(QStringView text) const
{
    int sum = 0;
    for (QChar c : text)
        sum += c.unicode() < 128 ? advances_[c.unicode()] : widestAdvance_;
    return sum;
}

int CompactLines::entriesWidth(qsizetype start, qsizetype end) const
{
    int sum = 0;
    for (qsizetype k = start; k < std::min(end, bytes_.size()); ++k)
        sum += entryWidth_[bytes_.at(k)];
    return sum;
}

int CompactLines::lineWidth(int i) const
{
    if (i == storedLines() - 1)
        return lastWidth_;
    if (hasOwnText(i))
        return width(ownText_.at(i));
    const qsizetype start = startOf(i);
    return entriesWidth(start, start + countOf(i));
}
