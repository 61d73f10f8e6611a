// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_lines.h"

#include <algorithm>

namespace {

// "0 " to "255 ", to write a line's entries without formatting numbers.
struct Entry {
    std::array<QChar, 4> characters;
    qsizetype size;
    QStringView text() const { return QStringView(characters.data(), size); }
};

std::array<Entry, 256> madeEntries(int base, int digits)
{
    std::array<Entry, 256> all{};
    for (int b = 0; b < 256; ++b) {
        // A width of 0 pads nothing, while 2 with base 16 pads with "0", so 10 gives "10 " or "0A
        // ".
        const QString text = QStringLiteral("%1 ").arg(b, digits, base, QChar(u'0')).toUpper();
        std::copy(text.begin(), text.end(), all[static_cast<std::size_t>(b)].characters.begin());
        all[static_cast<std::size_t>(b)].size = text.size();
    }
    return all;
}

const std::array<Entry, 256>& entries()
{
    static const std::array<Entry, 256> made = madeEntries(10, 0);
    return made;
}

// "00 " to "FF ".
const std::array<Entry, 256>& hexEntries()
{
    static const std::array<Entry, 256> made = madeEntries(16, 2);
    return made;
}

// Two digits and the space for every byte, so hex positions can be multiplied out instead of
// summed.
constexpr qsizetype hexEntryLength = 3;

// Own text as hex: each whole number 0 to 255 in it as two hex digits.
QString inHex(QStringView text)
{
    QString hex;
    hex.reserve(text.size());
    for (qsizetype k = 0; k < text.size();) {
        qsizetype end = k;
        // isDigit() also accepts digits of other scripts, so the bound keeps this to "0" to "9".
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
        if (end == k) {
            hex += text[k++];
            continue;
        }
        // Longer digit runs are never converted, so toInt() cannot overflow; 256 marks them as no
        // byte. "13" becomes "0D" and "007" becomes "07", while "256" and "0013" stay as they are.
        const int number = end - k <= 3 ? text.sliced(k, end - k).toInt() : 256;
        if (number < 256)
            hex += hexEntries()[static_cast<std::size_t>(number)].text().first(2);
        else
            hex += text.sliced(k, end - k);
        k = end;
    }
    return hex;
}

}  // namespace

CompactLines::CompactLines(const ReceivedBytes& bytes) : bytes_(bytes)
{
    // These lengths stay decimal whichever form is shown, because the stored line operations count
    // decimal characters.
    for (std::size_t b = 0; b < entryLength_.size(); ++b)
        entryLength_[b] = static_cast<std::uint8_t>(entries()[b].size);
}

QStringView CompactLines::newestByteText() const { return entries()[bytes_.newest()].text(); }

void CompactLines::writeEntries(int i, QString& text) const
{
    // Keeps the room already allocated. Where a caller still holds a string returned earlier, Qt
    // detaches on writing, so that copy does not change.
    text.resize(0);
    const qsizetype end = std::min(starts_.start(i + 1), bytes_.size());
    const std::array<Entry, 256>& all = entries();
    for (qsizetype k = starts_.start(i); k < end; ++k) {
        const Entry& entry = all[bytes_.at(k)];
        text.append(entry.characters.data(), entry.size);
    }
}

QString CompactLines::storedLine(int i) const
{
    if (!ownText_.empty())
        if (const auto own = ownText_.find(i); own != ownText_.end())
            return own->second;
    QString& text = i == storedLines() - 1 ? latest_ : earlier_;
    writeEntries(i, text);
    return text;
}

qsizetype CompactLines::storedLength(int i) const
{
    // The last line's length is kept up to date as it grows, so asking for it walks no bytes.
    if (i == storedLines() - 1)
        return lastCharacters_;
    if (!ownText_.empty())
        if (const auto own = ownText_.find(i); own != ownText_.end())
            return own->second.size();
    return entriesLength(starts_.start(i), starts_.start(i + 1));
}

qsizetype CompactLines::appendInPlace(int i, QStringView more)
{
    // Only a last line that already has its own text can grow here; -1 reports that nothing was
    // changed.
    if (i != storedLines() - 1 || lastIsRun_)
        return -1;
    QString& own = ownText_[i];
    own += more;
    written(i);
    characters_ += more.size();
    lastCharacters_ = own.size();
    // A number may grow across the append, and its hex form with it.
    lastWidth_ = hex_ ? shownWidth(own) : lastWidth_ + width(more);
    return lastCharacters_;
}

void CompactLines::replaceLine(int i, const QString& text)
{
    written(i);
    // Must be taken before the new text is stored, since storedLength() has to see the old one.
    const qsizetype grown = text.size() - storedLength(i);
    characters_ += grown;
    for (auto k = static_cast<std::size_t>(i / linesASample) + 1; k < sampled_.size(); ++k)
        sampled_[k] += grown;
    ownText_[i] = QString(text.constData(), text.size());  // its own characters, no spare room
    if (i == storedLines() - 1) {
        lastWidth_ = shownWidth(text);
        lastCharacters_ = text.size();
        // From here appendByteInPlace() refuses this line, so later bytes are not counted into a
        // run that is no longer shown.
        lastIsRun_ = false;
    } else {
        // This only ever raises the maximum; a line made narrower leaves it as an upper bound
        // until measure() runs again.
        widest_ = std::max(widest_, shownWidth(text));
    }
}

void CompactLines::appendBreak()
{
    const int last = storedLines() - 1;
    // Bytes this line did not take (written elsewhere) are none of its own.
    if (lastIsRun_ && starts_.end() != bytes_.size()) {
        // Read before growEnd() below, which stretches the run over the bytes the line did not
        // show.
        const QString line = storedLine(last);
        ownText_[last] = QString(line.constData(), line.size());  // its own characters, no spare room
    }
    widest_ = std::max(widest_, lastWidth_);
    // The ending line's run takes in any bytes left over, so the new line begins at the current
    // end of the bytes and the next byte received can extend it.
    starts_.growEnd(bytes_.size() - starts_.end());
    starts_.addPartition();
    if ((last + 1) % linesASample == 0)
        sampled_.push_back(characters_ + last + 1);
    lastCharacters_ = 0;
    lastWidth_ = 0;
    lastIsRun_ = true;
    written(last + 1);
}

std::optional<LineBytes> CompactLines::bytesOf(int i) const
{
    // A line with its own text still reports bytes when its run is not empty.
    if (i < 0 || i >= storedLines() || starts_.length(i) == 0)
        return std::nullopt;
    return LineBytes{starts_.start(i), starts_.start(i + 1)};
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

qsizetype CompactLines::lineOffset(int i) const
{
    // The samples count decimal characters, so the hex form works out its positions separately.
    if (hex_)
        return hexLineOffset(i);
    const int first = i / linesASample * linesASample;
    qsizetype offset = sampled_[static_cast<std::size_t>(i / linesASample)] + (i - first);
    // With no own text the lines are one unbroken stretch of bytes, summed in a single pass.
    if (ownText_.empty())
        return offset + entriesLength(starts_.start(first), starts_.start(i));
    for (int j = first; j < i; ++j)
        offset += storedLength(j);
    return offset;
}

int CompactLines::lineAtOffset(qsizetype offset) const
{
    if (hex_)
        return hexLineAtOffset(offset);
    // Finds the last sample at or before the offset: with samples 0, 900 and 2000, offset 900
    // gives sample 1. Starting the search at the second entry keeps the result from falling below
    // 0.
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
    // The last line has no break after it, hence one break fewer than lines.
    to = std::clamp<qsizetype>(to, 0, characters() + storedLines() - 1);
    from = std::clamp<qsizetype>(from, 0, to);
    QString text;
    text.reserve(to - from);
    int i = lineAtOffset(from);
    for (qsizetype at = lineOffset(i); at < to; ++i) {
        const QString line = this->line(i);
        const qsizetype begin = std::max(from, at) - at;
        const qsizetype end = std::min(to, at + line.size()) - at;
        // Fails when the range begins on the break itself, or the line is empty; then only the
        // break may be added.
        if (end > begin)
            text += QStringView(line).sliced(begin, end - begin);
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
    measure();
}

void CompactLines::setHex(bool hex)
{
    if (hex == hex_)
        return;
    hex_ = hex;
    measure();
}

// Goes through every line once, as a new font does.
void CompactLines::measure()
{
    // The entry widths must be refilled first, as the line widths below are summed from them.
    const std::array<Entry, 256>& all = hex_ ? hexEntries() : entries();
    for (std::size_t b = 0; b < all.size(); ++b)
        entryWidth_[b] = width(all[b].text());
    const int last = storedLines() - 1;
    widest_ = 0;
    for (int i = 0; i < last; ++i)
        widest_ = std::max(widest_, lineWidth(i));
    // Not through lineWidth(), which would answer for the last line with the very value being
    // renewed.
    lastWidth_ =
        hasOwnText(last) ? shownWidth(ownText_.at(last)) : entriesWidth(starts_.start(last), starts_.end());
}

int CompactLines::shownWidth(const QString& ownText) const { return width(hex_ ? inHex(ownText) : ownText); }

qsizetype CompactLines::runBytes(int i) const
{
    return std::max<qsizetype>(0, std::min(starts_.start(i + 1), bytes_.size()) - starts_.start(i));
}

QString CompactLines::hexLine(int i) const
{
    if (!ownText_.empty())
        if (const auto own = ownText_.find(i); own != ownText_.end())
            return inHex(own->second);
    hexText_.resize(0);
    const qsizetype end = starts_.start(i) + runBytes(i);
    const std::array<Entry, 256>& all = hexEntries();
    for (qsizetype k = starts_.start(i); k < end; ++k)
        hexText_.append(all[bytes_.at(k)].characters.data(), hexEntryLength);
    return hexText_;
}

// Lines of their own text are few (what is written to the view besides the
// received bytes), so they are walked; the runs are three characters a byte.
qsizetype CompactLines::hexOwnTextBefore(int i) const
{
    // May come out negative: own text "7" over a run of 2 bytes shows as "07", 2 characters
    // instead of 6, and adds -4.
    qsizetype more = 0;
    for (const auto& [line, text] : ownText_)
        if (line < i)
            more += inHex(text).size() - hexEntryLength * runBytes(line);
    return more;
}

// Past the last line: its characters and a break after every line.
qsizetype CompactLines::hexCharacters() const { return hexLineOffset(storedLines()) - storedLines(); }

qsizetype CompactLines::hexLineOffset(int i) const
{
    const qsizetype runs = std::min(starts_.start(i), bytes_.size()) - starts_.start(0);
    return hexEntryLength * runs + i + hexOwnTextBefore(i);
}

int CompactLines::hexLineAtOffset(qsizetype offset) const
{
    int low = 0;  // the last line known to begin at or before offset
    int high = storedLines() - 1;
    while (low < high) {
        // Rounded up, so that low = middle always advances; with low 4 and high 5, rounding down
        // would try 4 forever.
        const int middle = low + (high - low + 1) / 2;
        if (hexLineOffset(middle) <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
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
    // Cut at the bytes stored, so a run's end beyond them is not read.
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
    // The running total kept while the line grows; widest_ leaves this line out for the same
    // reason.
    if (i == storedLines() - 1)
        return lastWidth_;
    if (hasOwnText(i))
        return shownWidth(ownText_.at(i));
    return entriesWidth(starts_.start(i), starts_.start(i + 1));
}
