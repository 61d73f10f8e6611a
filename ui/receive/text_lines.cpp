// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_lines.h"

#include <algorithm>
#include <array>

namespace {

// Holds a text as lines drawn from the received bytes, from typed text, or from both. A line with
// no entry in own_ is decoded from its byte range in runs_; an edited one reads from its list of
// pieces. starts_ counts characters, one extra for each break, and lastLength_ gives the length of
// the last line, which has no break. An edit of a line first turns it into pieces, then moves the
// starts by the difference in length; appending to or replacing a single line also reports it
// through written() for the next flush().
bool isBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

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

qsizetype TextLines::shownIn(qsizetype from, qsizetype to) const
{
    qsizetype shown = 0;
    for (qsizetype at = from; at < std::min(to, received_.size()); ++at)
        shown += neverShown(received_.at(at)) ? 0 : 1;
    return shown;
}

TextLines::Piece TextLines::typedPiece(QStringView text)
{
    return {0, 0, text.size(), text.toString(), true};
}

// Adds a piece at the end, joined to the one before where they continue
// each other; an empty piece adds nothing.
void TextLines::append(Pieces& pieces, Piece piece)
{
    // A received piece counts as empty by its bytes, not its characters: one covering only unshown
    // bytes stays, so the piece after it can still join.
    if (piece.isTyped ? piece.length == 0 : piece.to <= piece.from)
        return;
    if (!pieces.empty()) {
        Piece& last = pieces.back();
        if (last.isTyped && piece.isTyped) {
            last.typed += piece.typed;
            last.length += piece.length;
            return;
        }
        if (!last.isTyped && !piece.isTyped && last.to == piece.from) {
            last.to = piece.to;
            last.length += piece.length;
            return;
        }
    }
    pieces.push_back(std::move(piece));
}

// The pieces before a column and from it on.
void TextLines::splitAt(const Pieces& pieces, qsizetype column, Pieces* before, Pieces* after) const
{
    qsizetype at = 0;  // where the piece begins in the line
    for (const Piece& piece : pieces) {
        const qsizetype end = at + piece.length;
        if (end <= column) {
            if (before)
                append(*before, piece);
        } else if (at >= column) {
            if (after)
                append(*after, piece);
        } else if (piece.isTyped) {
            if (before)
                append(*before, typedPiece(QStringView(piece.typed).first(column - at)));
            if (after)
                append(*after, typedPiece(QStringView(piece.typed).sliced(column - at)));
        } else {
            // Bytes and columns differ where a byte is not shown, so the cut is found by counting.
            // With a, an unshown byte and b at 10 to 12, column 1 cuts at 11 and the unshown byte
            // goes after.
            qsizetype split = piece.from;
            for (qsizetype shown = at; shown < column; ++split)
                shown += neverShown(received_.at(split)) ? 0 : 1;
            if (before)
                append(*before, {piece.from, split, column - at, {}, false});
            if (after)
                append(*after, {split, piece.to, end - column, {}, false});
        }
        at = end;
    }
}

std::vector<TextLines::OwnLine>::iterator TextLines::ownOf(int i)
{
    // own_ is sorted by line; this gives the entry for line i or the place where it belongs.
    return std::lower_bound(own_.begin(), own_.end(), i,
                            [](const OwnLine& own, int line) { return own.line < line; });
}

const TextLines::Pieces* TextLines::ownPieces(int i) const
{
    if (own_.empty())
        return nullptr;
    const auto own = std::lower_bound(own_.begin(), own_.end(), i,
                                      [](const OwnLine& own, int line) { return own.line < line; });
    return own != own_.end() && own->line == i ? &own->pieces : nullptr;
}

TextLines::Pieces TextLines::piecesOf(int i) const
{
    if (const Pieces* own = ownPieces(i))
        return *own;
    Pieces run;
    append(run, {runs_.start(i), runs_.start(i + 1), lineLength(i), {}, false});
    return run;
}

TextLines::Pieces& TextLines::makeOwn(int i)
{
    auto own = ownOf(i);
    // The line begins as the pieces it already reads from, so what it shows does not change. The
    // returned reference holds until own_ changes again.
    if (own == own_.end() || own->line != i)
        own = own_.insert(own, OwnLine{i, piecesOf(i)});
    if (i == lines() - 1)
        lastIsRun_ = false;
    return own->pieces;
}

void TextLines::setPieces(int i, Pieces pieces) { makeOwn(i) = std::move(pieces); }

// Line i is by longer now: the lines after it begin that much later.
void TextLines::grown(int i, qsizetype by)
{
    // by may be negative. For the last line only the end of starts_ moves, so its length is kept
    // up separately.
    starts_.insertText(i, by);
    if (i == lines() - 1)
        lastLength_ += by;
}

// Writes the characters the bytes from..to show at out[k], up to limit.
qsizetype TextLines::writeRun(qsizetype from, qsizetype to, QChar* out, qsizetype k, qsizetype limit) const
{
    const std::array<QChar, 256>& shown = codepage::shownCharacters();
    const qsizetype end = std::min(to, received_.size());
    for (qsizetype at = from; at < end && k < limit; ++at) {
        const std::uint8_t byte = received_.at(at);
        if (!neverShown(byte))
            out[k++] = shown[byte];
    }
    return k;
}

QString TextLines::storedLine(int i) const
{
    read_.resize(lineLength(i));
    QChar* out = read_.data();
    const Pieces* own = ownPieces(i);
    if (!own) {
        read_.resize(writeRun(runs_.start(i), runs_.start(i + 1), out, 0, read_.size()));
        return read_;
    }
    qsizetype k = 0;
    for (const Piece& piece : *own) {
        if (piece.isTyped) {
            std::copy(piece.typed.begin(), piece.typed.end(), out + k);
            k += piece.typed.size();
        } else {
            k = writeRun(piece.from, piece.to, out, k, read_.size());
        }
    }
    // Trims the room to the characters written, which are fewer when bytes of a run are no longer
    // stored.
    read_.resize(k);
    return read_;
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
    // The clamp turns an offset past the text into the end of the last line, and a negative one
    // into the very start.
    return {line, std::clamp<qsizetype>(offset - starts_.start(line), 0, lineLength(line))};
}

QStringView TextLines::newestByteText() const
{
    const std::uint8_t byte = received_.newest();
    return neverShown(byte) ? QStringView() : QStringView(&codepage::shownCharacters()[byte], 1);
}

// The newest byte as a piece of line i, which is edited or is not the last.
qsizetype TextLines::appendByteAsPiece(int i)
{
    if (i < 0 || i >= lines())
        return -1;
    const qsizetype at = received_.size() - 1;
    Pieces& pieces = makeOwn(i);
    // Unshown bytes skipped since the last piece are taken in to keep one piece: if that ends at 8
    // and byte 8 is unshown, byte 9 extends it to 10.
    if (!pieces.empty() && !pieces.back().isTyped && onlyUnshownBetween(pieces.back().to, at))
        append(pieces, {pieces.back().to, at + 1, neverShown(received_.newest()) ? 0 : 1, {}, false});
    else
        append(pieces, receivedPiece(at, at + 1));
    if (i == lines() - 1)
        runs_.growEnd(std::max<qsizetype>(0, at + 1 - runs_.end()));
    grown(i, neverShown(received_.newest()) ? 0 : 1);
    written(i);
    return lineLength(i);
}

qsizetype TextLines::appendInPlace(int i, QStringView more)
{
    if (i < 0 || i >= lines())
        return -1;
    // The pieces come before grown(), since makeOwn() takes a run's length from lineLength(),
    // which grown() changes.
    append(makeOwn(i), typedPiece(more));
    grown(i, more.size());
    written(i);
    return lineLength(i);
}

void TextLines::replaceLine(int i, const QString& text)
{
    written(i);
    Pieces pieces;
    append(pieces, typedPiece(text));
    // Read before grown() moves the starts; going from 5 characters to 3 gives a step of -2.
    const qsizetype before = lineLength(i);
    setPieces(i, std::move(pieces));
    grown(i, text.size() - before);
}

void TextLines::appendBreak()
{
    const int last = lines() - 1;
    // Bytes this line did not take (written elsewhere) are none of its own.
    if (lastIsRun_ && !onlyUnshownBetween(runs_.end(), received_.size()))
        makeOwn(last);
    // The new line begins after every byte stored so far, so none of them can show up in it.
    runs_.growEnd(std::max<qsizetype>(0, received_.size() - runs_.end()));
    runs_.addPartition();
    // The break counts as one character of the line it ends, so it goes in before the next start
    // is set.
    starts_.growEnd(1);
    starts_.addPartition();
    lastLength_ = 0;
    lastIsRun_ = true;
    // Both lines are reported: the ended one as a possible first, the new one as the newest.
    written(last);
    written(last + 1);
}

qsizetype TextLines::heldBytes() const
{
    qsizetype held =
        runs_.heldBytes() + starts_.heldBytes() + static_cast<qsizetype>(own_.capacity() * sizeof(OwnLine));
    for (const OwnLine& own : own_) {
        held += static_cast<qsizetype>(own.pieces.capacity() * sizeof(Piece));
        for (const Piece& piece : own.pieces)
            held += piece.typed.capacity() * static_cast<qsizetype>(sizeof(QChar));
    }
    return held;
}

std::optional<LineBytes> TextLines::bytesOf(int i) const
{
    if (i < 0 || i >= lines())
        return std::nullopt;
    LineBytes bytes{runs_.start(i), runs_.start(i + 1)};
    if (const Pieces* own = ownPieces(i)) {
        const auto isReceived = [](const Piece& piece) { return !piece.isTyped && piece.length > 0; };
        const auto first = std::find_if(own->begin(), own->end(), isReceived);
        if (first == own->end())
            return std::nullopt;
        // Typed text in between does not split the range: pieces of bytes 10 up to 12 and 15 up to
        // 18 give 10 up to 18.
        bytes = {first->from, std::find_if(own->rbegin(), own->rend(), isReceived)->to};
    }
    bytes.end = std::min(bytes.end, received_.size());
    // Moves first on to the byte the line visibly begins with; a line with none left has no range.
    while (bytes.first < bytes.end && neverShown(received_.at(bytes.first)))
        ++bytes.first;
    if (bytes.first >= bytes.end)
        return std::nullopt;
    return bytes;
}

void TextLines::clear()
{
    runs_.clear();
    starts_.clear();
    own_ = std::vector<OwnLine>();
    lastLength_ = 0;
    lastIsRun_ = true;
    read_ = QString();
    // Lines written before the clear are not reported by the next flush().
    forgetWritten();
}

void TextLines::setText(QStringView text)
{
    clear();
    runs_.growEnd(received_.size());
    setPieces(0, {});  // none of the bytes so far is a line's
    replace({0, 0}, {0, 0}, text);
}

QString TextLines::text(TextPosition from, TextPosition to) const
{
    QString text;
    if (to <= from)
        return text;
    if (from.line == to.line)
        return line(from.line).sliced(from.column, to.column - from.column);
    text.reserve(offsetOf(to) - offsetOf(from));
    text += QStringView(line(from.line)).sliced(from.column);
    for (int i = from.line + 1; i <= to.line; ++i) {
        text += u'\n';
        const QString all = line(i);
        text += i < to.line ? QStringView(all) : QStringView(all).first(to.column);
    }
    return text;
}

TextPosition TextLines::replace(TextPosition from, TextPosition to, QStringView text)
{
    // The lines from..to become what came before from, the text, and what
    // comes after to, split at the text's breaks. Received pieces stay
    // pieces of the bytes; the text is typed.
    std::vector<Pieces> made(1);
    // Both ends are read through splitAt() before any member changes, while from and to still fit
    // the stored lines.
    splitAt(piecesOf(from.line), from.column, &made.back(), nullptr);
    qsizetype pieceStart = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (!isBreak(text[k]))
            continue;
        append(made.back(), typedPiece(text.sliced(pieceStart, k - pieceStart)));
        made.emplace_back();
        if (text[k] == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
            ++k;
        pieceStart = k + 1;
    }
    append(made.back(), typedPiece(text.sliced(pieceStart)));
    // Only a text without breaks keeps from.column in front. For a, \r\n, b the last piece starts
    // at 3, so the end column is 4 - 3 = 1.
    const qsizetype endColumn = (made.size() == 1 ? from.column : 0) + text.size() - pieceStart;
    splitAt(piecesOf(to.line), to.column, nullptr, &made.back());

    const int first = from.line;
    const int removed = to.line - from.line;
    const auto added = static_cast<int>(made.size()) - 1;
    const bool takesLast = to.line == lines() - 1;
    std::vector<qsizetype> lengths;
    for (const Pieces& pieces : made) {
        qsizetype length = 0;
        for (const Piece& piece : pieces)
            length += piece.length;
        lengths.push_back(length);
    }

    // Every line from..to is now edited; the lines after move by the count.
    auto gone = ownOf(first);
    const auto kept = std::find_if(gone, own_.end(), [&](const OwnLine& own) { return own.line > to.line; });
    for (auto later = kept; later != own_.end(); ++later)
        later->line += added - removed;
    gone = own_.erase(gone, kept);
    std::vector<OwnLine> edited;
    edited.reserve(made.size());
    for (std::size_t k = 0; k < made.size(); ++k)
        edited.push_back(OwnLine{first + static_cast<int>(k), std::move(made[k])});
    // gone is where the erased entries were, so own_ stays sorted by line.
    own_.insert(gone, std::make_move_iterator(edited.begin()), std::make_move_iterator(edited.end()));
    if (own_.capacity() > 2 * own_.size())
        own_.shrink_to_fit();  // deleting what was typed gives its room back

    // Joins the old lines into one first, so start(first + 1) below is where the first line after
    // them begins.
    runs_.removePartitions(first + 1, removed);
    starts_.removePartitions(first + 1, removed);
    // An edited line reads from its pieces: each new line begins, in the
    // bytes, where the next does.
    runs_.insertPartitions(first + 1,
                           std::vector<qsizetype>(static_cast<std::size_t>(added), runs_.start(first + 1)));
    qsizetype span = 0;
    std::vector<qsizetype> starts;
    starts.reserve(static_cast<std::size_t>(added));
    for (int k = 0; k < added; ++k) {
        span += lengths[static_cast<std::size_t>(k)] + 1;
        // Each start counts the lines before it with their breaks: from 10, lengths 3 and 2 put
        // the second line at 14.
        starts.push_back(starts_.start(first) + span);
    }
    span += lengths.back() + (takesLast ? 0 : 1);
    // The later lines move first, to make room: insertPartitions() needs the new starts to lie
    // between start(first) and start(first + 1).
    starts_.insertText(first, span - (starts_.start(first + 1) - starts_.start(first)));
    starts_.insertPartitions(first + 1, starts);
    if (takesLast) {
        lastLength_ = lengths.back();
        lastIsRun_ = false;
    }
    return {first + added, endColumn};
}
