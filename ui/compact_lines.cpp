// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_lines.h"

#include <algorithm>

namespace {

// "0 " to "255 ", to write a line's entries without formatting numbers.
struct Entry {
    // Not zero-terminated: "255 " fills all four places, so size alone says where the text ends.
    std::array<QChar, 4> characters;
    qsizetype size;
    QStringView text() const { return QStringView(characters.data(), size); }
};

// Built once, on first use, and indexed by the byte's value: entry 7 is "7 " with size 2, entry 42
// is "42 " with size 3.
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

CompactLines::CompactLines(const ReceivedBytes& bytes) : bytes_(bytes)
{
    for (std::size_t b = 0; b < entryLength_.size(); ++b)
        entryLength_[b] = static_cast<std::uint8_t>(entries()[b].size);
}

QStringView CompactLines::newestByteText() const { return entries()[bytes_.newest()].text(); }

void CompactLines::writeEntries(int i, QString& text) const
{
    // Resized rather than cleared, so the buffer can be used again for the next line.
    text.resize(0);
    const qsizetype end = std::min(starts_.start(i + 1), bytes_.size());
    const std::array<Entry, 256>& all = entries();
    for (qsizetype k = starts_.start(i); k < end; ++k) {
        const Entry& entry = all[bytes_.at(k)];
        text.append(entry.characters.data(), entry.size);
    }
}

QStringView CompactLines::storedLine(int i) const
{
    if (!ownText_.empty())
        if (const auto own = ownText_.find(i); own != ownText_.end())
            return own->second;
    // The view returned points into ownText_ or one of two scratch strings. Asking for an earlier
    // line overwrites the previous earlier one but not the last line's text, so a view of each can
    // be held at once.
    QString& text = i == storedLines() - 1 ? latest_ : earlier_;
    writeEntries(i, text);
    return text;
}

qsizetype CompactLines::storedLength(int i) const
{
    if (i == storedLines() - 1)
        return lastCharacters_;
    if (!ownText_.empty())
        if (const auto own = ownText_.find(i); own != ownText_.end())
            return own->second.size();
    return entriesLength(starts_.start(i), starts_.start(i + 1));
}

// Adds to the last line only, and only once it has text of its own; otherwise -1 tells the caller
// that nothing was changed. The totals grow by the added part alone, without measuring the line
// again.
qsizetype CompactLines::appendInPlace(int i, QStringView more)
{
    if (i != storedLines() - 1 || lastIsRun_)
        return -1;
    QString& own = ownText_[i];
    own += more;
    written(i);
    characters_ += more.size();
    lastCharacters_ = own.size();
    lastWidth_ += width(more);
    return lastCharacters_;
}

void CompactLines::replaceLine(int i, const QString& text)
{
    written(i);
    // Must be taken while the old text is still stored. Replacing 10 characters by 14 gives 4,
    // which is added to the total and to the later samples.
    const qsizetype grown = text.size() - storedLength(i);
    characters_ += grown;
    // A sample holds the offset at which its group of linesASample lines starts, so a change in
    // line i moves only the groups after its own.
    for (auto k = static_cast<std::size_t>(i / linesASample) + 1; k < sampled_.size(); ++k)
        sampled_[k] += grown;
    ownText_[i] = QString(text.constData(), text.size());  // its own characters, no spare room
    if (i == storedLines() - 1) {
        lastWidth_ = width(text);
        lastCharacters_ = text.size();
        lastIsRun_ = false;
    } else {
        widest_ = std::max(widest_, width(text));
    }
}

void CompactLines::appendBreak()
{
    // The last line is closed before the new one is added. If it is still a run, its text is
    // frozen when bytes have arrived that it did not take, because growEnd below assigns those
    // bytes to it and they would show up as its entries.
    const int last = storedLines() - 1;
    // Bytes this line did not take (written elsewhere) are none of its own.
    if (lastIsRun_ && starts_.end() != bytes_.size())
        ownText_[last] = storedLine(last).toString();
    widest_ = std::max(widest_, lastWidth_);
    starts_.growEnd(bytes_.size() - starts_.end());
    starts_.addPartition();
    // When the new line opens a group, its offset is recorded: all characters so far plus one
    // break for each of the last + 1 lines before it.
    if ((last + 1) % linesASample == 0)
        sampled_.push_back(characters_ + last + 1);
    lastCharacters_ = 0;
    lastWidth_ = 0;
    lastIsRun_ = true;
    written(last + 1);
}

void CompactLines::clear()
{
    // Fresh lists rather than emptied ones: what a flood took goes back.
    starts_.clear();
    sampled_ = std::vector<qsizetype>{0};
    ownText_ = std::unordered_map<int, QString>();
    lastCharacters_ = characters_ = 0;
    earlier_ = latest_ = QString();
    widest_ = lastWidth_ = 0;
    lastIsRun_ = true;
    forgetWritten();
}

// Starts from the group's sample and adds the lines between, with i - first for their breaks. Two
// lines of 5 and 7 characters put the third at sample + 14. While no line has its own text, one
// pass over the bytes does.
qsizetype CompactLines::lineOffset(int i) const
{
    const int first = i / linesASample * linesASample;
    qsizetype offset = sampled_[static_cast<std::size_t>(i / linesASample)] + (i - first);
    if (ownText_.empty())
        return offset + entriesLength(starts_.start(first), starts_.start(i));
    for (int j = first; j < i; ++j)
        offset += storedLength(j);
    return offset;
}

int CompactLines::lineAtOffset(qsizetype offset) const
{
    // Finds the last sample not above offset. With samples 0, 500 and 900, offset 600 stops at the
    // third, and one back is the second.
    const auto sample = std::upper_bound(sampled_.begin() + 1, sampled_.end(), offset) - sampled_.begin() - 1;
    int i = static_cast<int>(sample) * linesASample;
    for (qsizetype at = sampled_[static_cast<std::size_t>(sample)]; i < storedLines() - 1; ++i) {
        at += storedLength(i) + 1;
        if (at > offset)
            break;
    }
    return i;
}

QString CompactLines::text(qsizetype from, qsizetype to) const
{
    // The last line has no break, hence one break fewer than lines. A from beyond to is pulled
    // back to it and gives an empty text.
    to = std::clamp<qsizetype>(to, 0, characters_ + storedLines() - 1);
    from = std::clamp<qsizetype>(from, 0, to);
    QString text;
    text.reserve(to - from);
    int i = lineAtOffset(from);
    for (qsizetype at = lineOffset(i); at < to; ++i) {
        const QStringView line = storedLine(i);
        const qsizetype begin = std::max(from, at) - at;
        const qsizetype end = std::min(to, at + line.size()) - at;
        if (end > begin)
            text += line.sliced(begin, end - begin);
        at += line.size();
        if (at >= from && at < to)
            text += u'\n';  // the break after the line
        ++at;
    }
    return text;
}

void CompactLines::setAdvances(const std::array<int, 128>& advances)
{
    advances_ = advances;
    widestAdvance_ = *std::max_element(advances_.begin(), advances_.end());
    const std::array<Entry, 256>& all = entries();
    for (std::size_t b = 0; b < all.size(); ++b)
        entryWidth_[b] = width(all[b].text());
    // The last line stays out of widest_ until appendBreak. Its width is worked out directly
    // below, since lineWidth would return the old lastWidth_.
    const int last = storedLines() - 1;
    widest_ = 0;
    for (int i = 0; i < last; ++i)
        widest_ = std::max(widest_, lineWidth(i));
    lastWidth_ =
        hasOwnText(last) ? width(ownText_.at(last)) : entriesWidth(starts_.start(last), starts_.end());
}

int CompactLines::width(QStringView text) const
{
    int sum = 0;
    // Characters outside ASCII count as the widest ASCII advance, once for each UTF-16 unit, so a
    // surrogate pair counts twice.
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

qsizetype CompactLines::entriesLength(qsizetype start, qsizetype end) const
{
    qsizetype sum = 0;
    for (qsizetype k = start; k < std::min(end, bytes_.size()); ++k)
        sum += entryLength_[bytes_.at(k)];
    return sum;
}

int CompactLines::lineWidth(int i) const
{
    if (i == storedLines() - 1)
        return lastWidth_;
    if (hasOwnText(i))
        return width(ownText_.at(i));
    return entriesWidth(starts_.start(i), starts_.start(i + 1));
}
