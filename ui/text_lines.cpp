// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_lines.h"

#include <algorithm>
#include <array>

namespace {

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

}  // namespace

bool TextLines::onlyUnshownBetween(qsizetype from, qsizetype to) const
{
    if (from > to)
        return false;  // the bytes were cleared without the lines
    for (qsizetype at = from; at < to; ++at)
        if (!neverShown(received_.at(at)))
            return false;
    return true;
}

std::vector<TextLines::OwnLine>::iterator TextLines::ownOf(int i)
{
    return std::lower_bound(own_.begin(), own_.end(), i, [](const OwnLine& own, int line) { return own.line < line; });
}

const QString* TextLines::ownText(int i) const
{
    if (own_.empty())
        return nullptr;
    const auto own =
        std::lower_bound(own_.begin(), own_.end(), i, [](const OwnLine& own, int line) { return own.line < line; });
    return own != own_.end() && own->line == i ? &own->text : nullptr;
}

void TextLines::setOwnText(int i, QString text)
{
    const auto own = ownOf(i);
    if (own != own_.end() && own->line == i)
        own->text = std::move(text);
    else
        own_.insert(own, OwnLine{i, std::move(text)});
    if (i == storedLines() - 1)
        lastIsRun_ = false;
}

QStringView TextLines::storedLine(int i) const
{
    if (const QString* own = ownText(i))
        return *own;
    const std::array<QChar, 256>& shown = codepage::shownCharacters();
    const qsizetype end = std::min(runs_.start(i + 1), received_.size());
    read_.resize(lineLength(i));
    QChar* out = read_.data();
    qsizetype k = 0;
    for (qsizetype at = runs_.start(i); at < end && k < read_.size(); ++at) {
        const std::uint8_t byte = received_.at(at);
        if (!neverShown(byte))
            out[k++] = shown[byte];
    }
    return QStringView(read_).first(k);
}

qsizetype TextLines::lineLength(int i) const
{
    const int last = lines() - 1;
    if (i == last)
        return lastLength_;
    if (i < 0 || i > last)
        return 0;
    return starts_.length(i) - 1;
}

TextPosition TextLines::positionAt(qsizetype offset) const
{
    const int line = starts_.partitionOf(offset);
    return {line, std::clamp<qsizetype>(offset - starts_.start(line), 0, lineLength(line))};
}

QStringView TextLines::newestByteText() const
{
    const std::uint8_t byte = received_.newest();
    return byte == 0 ? QStringView() : QStringView(&codepage::shownCharacters()[byte], 1);
}

qsizetype TextLines::appendInPlace(int i, QStringView more)
{
    const auto own = ownOf(i);
    if (own == own_.end() || own->line != i)
        return -1;
    own->text += more;
    starts_.insertText(i, more.size());
    if (i == lines() - 1)
        lastLength_ = own->text.size();
    written(i);
    return own->text.size();
}

void TextLines::replaceLine(int i, const QString& text)
{
    written(i);
    starts_.insertText(i, text.size() - lineLength(i));
    if (i == lines() - 1)
        lastLength_ = text.size();
    setOwnText(i, QString(text.constData(), text.size()));  // its own characters, no spare room
}

void TextLines::appendBreak()
{
    const int last = lines() - 1;
    // Bytes this line did not take (written elsewhere) are none of its own.
    if (lastIsRun_ && !onlyUnshownBetween(runs_.end(), received_.size()))
        setOwnText(last, storedLine(last).toString());
    runs_.growEnd(std::max<qsizetype>(0, received_.size() - runs_.end()));
    runs_.addPartition();
    starts_.growEnd(1);
    starts_.addPartition();
    lastLength_ = 0;
    lastIsRun_ = true;
    written(last);
    written(last + 1);
}

qsizetype TextLines::heldBytes() const
{
    qsizetype held = runs_.heldBytes() + starts_.heldBytes() +
                     static_cast<qsizetype>(own_.capacity() * sizeof(OwnLine));
    for (const OwnLine& own : own_)
        held += own.text.capacity() * static_cast<qsizetype>(sizeof(QChar));
    return held;
}

void TextLines::clear()
{
    runs_.clear();
    starts_.clear();
    own_ = {};
    lastLength_ = 0;
    lastIsRun_ = true;
    read_ = QString();
    forgetWritten();
}

void TextLines::setText(QStringView text)
{
    clear();
    runs_.growEnd(received_.size());  // none of the bytes so far is a line's
    replace({0, 0}, {0, 0}, text);
}

QString TextLines::text(TextPosition from, TextPosition to) const
{
    QString text;
    if (to <= from)
        return text;
    if (from.line == to.line)
        return line(from.line).sliced(from.column, to.column - from.column).toString();
    text.reserve(offsetOf(to) - offsetOf(from));
    text += line(from.line).sliced(from.column);
    for (int i = from.line + 1; i <= to.line; ++i) {
        text += u'\n';
        text += i < to.line ? line(i) : line(i).first(to.column);
    }
    return text;
}

TextPosition TextLines::replace(TextPosition from, TextPosition to, QStringView text)
{
    // The lines from..to become prefix + text + suffix, split at its breaks.
    QString joined = line(from.line).first(from.column).toString();
    const qsizetype textStart = joined.size();
    joined += text;
    const qsizetype textEnd = joined.size();
    joined += line(to.line).sliced(to.column);

    std::vector<QStringView> pieces;
    const QStringView all(joined);
    qsizetype pieceStart = 0;
    for (qsizetype k = textStart; k < textEnd; ++k) {
        if (!isBreak(all[k]))
            continue;
        pieces.push_back(all.sliced(pieceStart, k - pieceStart));
        if (all[k] == u'\r' && k + 1 < textEnd && all[k + 1] == u'\n')
            ++k;
        pieceStart = k + 1;
    }
    pieces.push_back(all.sliced(pieceStart));

    const int first = from.line;
    const int removed = to.line - from.line;
    const auto added = static_cast<int>(pieces.size()) - 1;
    const bool takesLast = to.line == lines() - 1;

    // Every line from..to is now own text; the lines after move by the count.
    auto gone = ownOf(first);
    const auto kept = std::find_if(gone, own_.end(), [&](const OwnLine& own) { return own.line > to.line; });
    for (auto later = kept; later != own_.end(); ++later)
        later->line += added - removed;
    gone = own_.erase(gone, kept);
    std::vector<OwnLine> made;
    made.reserve(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k)
        made.push_back(OwnLine{first + static_cast<int>(k), pieces[k].toString()});
    own_.insert(gone, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    if (own_.capacity() > 2 * own_.size())
        own_.shrink_to_fit();  // deleting what was typed gives its room back

    runs_.removePartitions(first + 1, removed);
    starts_.removePartitions(first + 1, removed);
    // The own lines take no bytes: each new line begins where the next does.
    runs_.insertPartitions(first + 1, std::vector<qsizetype>(static_cast<std::size_t>(added), runs_.start(first + 1)));
    qsizetype span = 0;
    std::vector<qsizetype> starts;
    starts.reserve(static_cast<std::size_t>(added));
    for (int k = 0; k < added; ++k) {
        span += pieces[static_cast<std::size_t>(k)].size() + 1;
        starts.push_back(starts_.start(first) + span);
    }
    span += pieces.back().size() + (takesLast ? 0 : 1);
    starts_.insertText(first, span - (starts_.start(first + 1) - starts_.start(first)));
    starts_.insertPartitions(first + 1, starts);
    if (takesLast) {
        lastLength_ = pieces.back().size();
        lastIsRun_ = false;
    }
    return {first + added, textEnd - pieceStart};
}
