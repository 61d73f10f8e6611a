// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_search.h"

#include "code_page.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace bytesearch {

ChunkList::ChunkList(const std::vector<std::span<const std::uint8_t>>& chunks)
{
    for (const auto chunk : chunks) {
        // Leaving out empty chunks keeps starts_ strictly rising, so each position belongs to
        // exactly one chunk.
        if (chunk.empty())
            continue;
        chunks_.push_back(chunk);
        starts_.push_back(size_);
        size_ += static_cast<qint64>(chunk.size());
    }
}

StoredBytes ChunkList::bytes() const
{
    // The function holds a pointer to this list, so the list must outlive the StoredBytes and must
    // not move.
    return {size_, [this](qint64 position) {
                // The chunk before the first one that starts past position holds it: with starts
                // 0, 5 and 9, position 5 gives the second chunk. position must lie from 0 to size_
                // - 1.
                const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
                const auto i = static_cast<std::size_t>(after - starts_.begin() - 1);
                return Run{starts_[i], chunks_[i]};
            }};
}

unsigned char lowerCase(unsigned char code)
{
    // What Qt knows of each character's case, kept to the letters whose
    // other case the code page also holds.
    static const auto table = [] {
        std::array<unsigned char, 256> made;
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            const QChar lower = codepage::characterOf(byte).toLower();
            const unsigned char lowerCode = codepage::codeOf(lower);
            // If the code page lacks the lower-case form, the code found for it does not read back
            // as that form, and the byte stays as it is.
            made[c] = codepage::characterOf(lowerCode) == lower ? lowerCode : byte;
        }
        return made;
    }();
    return table[code];
}

Pattern::Pattern(QByteArrayView bytes, bool caseSensitive) : caseSensitive_(caseSensitive)
{
    // With case respected each byte folds to itself, so the scans can go through fold_ in both
    // modes.
    for (int c = 0; c < 256; ++c)
        fold_[c] = caseSensitive ? static_cast<std::uint8_t>(c) : lowerCase(static_cast<unsigned char>(c));
    for (const char b : bytes)
        bytes_.push_back(fold_[static_cast<std::uint8_t>(b)]);
    // memchr looks for a single value, so firstByteIn may use it only when no other byte folds to
    // the pattern's first. Ignoring case, A and a both fold to a, which makes the count 2.
    if (!bytes_.empty())
        otherCase_ = std::count(fold_.begin(), fold_.end(), bytes_[0]) > 1;

    // Horspool's shifts, both ways, by the folded byte under the window's
    // far end: how far the window may move before that byte could match.
    const auto m = static_cast<std::uint32_t>(bytes_.size());
    std::array<std::uint32_t, 256> forward, backward;
    // A byte not in the pattern lets the window move its whole length. The shift is never 0, or a
    // scan would stand still.
    forward.fill(std::max(m, 1u));
    backward.fill(std::max(m, 1u));
    // Later places overwrite earlier ones, leaving the smallest shift. For "abca" a gets 3, b 2
    // and c 1; the last a is left out, as it would give 0.
    for (std::uint32_t i = 0; i + 1 < m; ++i)
        forward[bytes_[i]] = m - 1 - i;
    // Runs from m - 1 down to 1, so the place nearest the front wins: for "abca" a gets 3, c 2 and
    // b 1.
    for (std::uint32_t i = m; i-- > 1;)
        backward[bytes_[i]] = i;
    // Spread over all raw bytes, so that the scans can look up a shift by the text's byte without
    // folding it first.
    for (int c = 0; c < 256; ++c) {
        skipForward_[c] = forward[fold_[c]];
        skipBackward_[c] = backward[fold_[c]];
    }
}

// The caller must make sure that a whole pattern's length can be read from `at`.
bool Pattern::matchesAt(const std::uint8_t* at) const
{
    if (caseSensitive_)
        return std::memcmp(at, bytes_.data(), bytes_.size()) == 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (fold_[at[i]] != bytes_[i])
            return false;
    }
    return true;
}

qint64 Pattern::firstByteIn(std::span<const std::uint8_t> text) const
{
    const std::uint8_t* t = text.data();
    const auto n = static_cast<qint64>(text.size());
    if (!otherCase_) {
        const void* hit = std::memchr(t, bytes_[0], text.size());
        return hit ? static_cast<const std::uint8_t*>(hit) - t : -1;
    }
    // Eight bytes to a test, as a letter in either case may be anywhere: the
    // tests joined without branches, so as numbers, not truth values.
    qint64 s = 0;
    const auto is = [this, t](qint64 i) { return unsigned{fold_[t[i]] == bytes_[0]}; };
    while (s + 8 <= n
           && !(is(s) | is(s + 1) | is(s + 2) | is(s + 3) | is(s + 4) | is(s + 5) | is(s + 6) | is(s + 7)))
        s += 8;
    // Finds the place inside the block of eight that stopped the loop above, and covers the fewer
    // than eight bytes left at the end.
    for (; s < n; ++s) {
        if (is(s))
            return s;
    }
    return -1;
}

qint64 Pattern::firstIn(std::span<const std::uint8_t> text) const
{
    const auto m = static_cast<qint64>(bytes_.size());
    const auto n = static_cast<qint64>(text.size());
    if (m == 0 || n < m)
        return -1;
    const std::uint8_t* t = text.data();
    if (m <= 3) {
        // Too short to skip far: looking for the first byte alone is quicker.
        for (qint64 s = 0; s <= n - m;) {
            // Hands over only places where a match could begin, so every hit has m bytes to
            // compare: 10 bytes and a pattern of 3 leave 8 places, 0 to 7.
            const qint64 at = firstByteIn(
                text.subspan(static_cast<std::size_t>(s), static_cast<std::size_t>(n - m + 1 - s)));
            if (at < 0)
                return -1;
            if (matchesAt(t + s + at))
                return s + at;
            s += at + 1;
        }
        return -1;
    }
    const std::uint8_t last = bytes_.back();
    for (qint64 s = 0; s <= n - m;) {
        const std::uint8_t c = t[s + m - 1];
        if (fold_[c] == last && matchesAt(t + s))
            return s;
        // The shift depends only on the byte under the window's end: for "abca" over a b it is 2,
        // which brings the pattern's own b under it.
        s += skipForward_[c];
    }
    return -1;
}

qint64 Pattern::lastIn(std::span<const std::uint8_t> text) const
{
    const auto m = static_cast<qint64>(bytes_.size());
    const auto n = static_cast<qint64>(text.size());
    if (m == 0 || n < m)
        return -1;
    const std::uint8_t* t = text.data();
    const std::uint8_t first = bytes_.front();
    // The mirror of firstIn: the window starts at the far end and moves left, and the byte under
    // its front sets the shift.
    for (qint64 s = n - m; s >= 0;) {
        const std::uint8_t c = t[s];
        if (fold_[c] == first && matchesAt(t + s))
            return s;
        s -= skipBackward_[c];
    }
    return -1;
}

Search::Search(StoredBytes bytes, const Pattern& pattern, Kind kind)
    : bytes_(std::move(bytes)), pattern_(pattern), kind_(kind)
{
}

Search Search::next(StoredBytes bytes, const Pattern& pattern, qint64 from)
{
    Search search(std::move(bytes), pattern, Kind::Next);
    // The number of places where a match can begin; 0 when the pattern is longer than the text.
    const qint64 starts = std::max<qint64>(search.bytes_.size - pattern.size() + 1, 0);
    from = std::clamp<qint64>(from, 0, starts);
    // Two half-open ranges, from the given place to the end and then from the beginning up to it,
    // so that no start is tried twice.
    search.low_ = from;
    search.high_ = starts;
    search.secondLow_ = 0;
    search.secondHigh_ = from;
    search.toSearch_ = starts;
    return search;
}

Search Search::previous(StoredBytes bytes, const Pattern& pattern, qint64 before)
{
    Search search(std::move(bytes), pattern, Kind::Previous);
    const qint64 starts = std::max<qint64>(search.bytes_.size - pattern.size() + 1, 0);
    before = std::clamp<qint64>(before, 0, starts);
    // The upper bound is exclusive: a match that begins at `before` itself is found only after
    // wrapping round.
    search.low_ = 0;
    search.high_ = before;
    search.secondLow_ = before;
    search.secondHigh_ = starts;
    search.toSearch_ = starts;
    return search;
}

Search Search::count(StoredBytes bytes, const Pattern& pattern)
{
    Search search(std::move(bytes), pattern, Kind::Count);
    // A count has a single range, and run does not send it on to a second.
    search.high_ = std::max<qint64>(search.bytes_.size - pattern.size() + 1, 0);
    search.toSearch_ = search.high_;
    return search;
}

bool Search::run(qint64 budget)
{
    // The budget is in starts tried, and at least one, so that repeated calls always get further.
    budget = std::max<qint64>(budget, 1);
    if (pattern_.size() == 0)
        phase_ = Phase::Done;
    while (phase_ != Phase::Done && budget > 0) {
        const qint64 before = searched_;
        // The scans move low_ or high_ themselves, so the next call goes on where this one ran out
        // of budget.
        const bool ended =
            kind_ == Kind::Previous ? scanBackward(low_, high_, budget) : scanForward(low_, high_, budget);
        budget -= searched_ - before;
        if (ended) {
            // Must be read before the phase is overwritten below.
            wrapped_ = phase_ == Phase::Second;
            phase_ = Phase::Done;
        } else if (low_ >= high_) {
            // An empty first range uses no budget, so the search passes straight on to the second.
            phase_ = phase_ == Phase::First && kind_ != Kind::Count ? Phase::Second : Phase::Done;
            low_ = secondLow_;
            high_ = secondHigh_;
        }
    }
    return finished();
}

bool Search::take(qint64 start)
{
    // Returning false keeps the scan going; only a find stops at its match.
    if (kind_ == Kind::Count) {
        ++matches_;
        return false;
    }
    found_ = start;
    return true;
}

bool Search::takeAll(std::span<const std::uint8_t> text, qint64 start, bool forward)
{
    if (forward) {
        for (std::size_t from = 0;;) {
            const qint64 at = pattern_.firstIn(text.subspan(from));
            if (at < 0)
                return false;
            if (take(start + static_cast<qint64>(from) + at))
                return true;
            // Goes on one byte after the match's start, not after its end, so overlapping matches
            // count: "aa" is in "aaaa" three times.
            from += static_cast<std::size_t>(at) + 1;
        }
    }
    // Only a count takes more than one match, and it counts forward.
    const qint64 at = pattern_.lastIn(text);
    return at >= 0 && take(start + at);
}

std::span<const std::uint8_t> Search::copied(qint64 from, qint64 to)
{
    // The returned view is of border_ and lasts until the next call. A pattern longer than a chunk
    // may gather bytes from several runs.
    border_.clear();
    while (from < to) {
        const Run run = bytes_.runAt(from);
        const qint64 end = std::min(to, run.start + static_cast<qint64>(run.bytes.size()));
        const auto first = run.bytes.begin() + (from - run.start);
        border_.insert(border_.end(), first, first + (end - from));
        from = end;
    }
    return border_;
}

bool Search::scanForward(qint64& low, qint64 high, qint64 budget)
{
    const qint64 m = pattern_.size();
    while (low < high && budget > 0) {
        const Run run = bytes_.runAt(low);
        const qint64 runEnd = run.start + static_cast<qint64>(run.bytes.size());
        // The smaller of budget and remaining range is taken before low is added, so even the
        // largest budget cannot overflow.
        const qint64 stop = std::min(low + std::min(budget, high - low), runEnd);
        // Starts whose match lies in this run, then those that cross its end.
        const qint64 inside = std::clamp(runEnd - m + 1, low, stop);
        // The extra m - 1 bytes give the last start its full match. In a run of bytes 0 to 99 with
        // a pattern of 4, starts 0 to 96 are searched in place and 97 to 99 in a joined copy up to
        // byte 102.
        if (low < inside
            && takeAll(run.bytes.subspan(static_cast<std::size_t>(low - run.start),
                                         static_cast<std::size_t>(inside - low + m - 1)),
                       low, true))
            return true;
        // stop is at most size - m + 1, so stop + m - 1 never reads past the stored bytes.
        if (inside < stop && takeAll(copied(inside, stop + m - 1), inside, true))
            return true;
        searched_ += stop - low;
        budget -= stop - low;
        low = stop;
    }
    return false;
}

bool Search::scanBackward(qint64 low, qint64& high, qint64 budget)
{
    const qint64 m = pattern_.size();
    while (low < high && budget > 0) {
        // high is exclusive, so the run wanted is the one holding the start just before it.
        const Run run = bytes_.runAt(high - 1);
        const qint64 runEnd = run.start + static_cast<qint64>(run.bytes.size());
        const qint64 begin = std::max(high - std::min(budget, high - low), run.start);
        // Starts whose match crosses this run's end, then those inside it.
        const qint64 inside = std::clamp(runEnd - m + 1, begin, high);
        // The crossing starts lie higher than those inside the run, so they go first; otherwise a
        // farther match could be taken before the nearest.
        if (inside < high && takeAll(copied(inside, high + m - 1), inside, false))
            return true;
        if (begin < inside
            && takeAll(run.bytes.subspan(static_cast<std::size_t>(begin - run.start),
                                         static_cast<std::size_t>(inside - begin + m - 1)),
                       begin, false))
            return true;
        searched_ += high - begin;
        budget -= high - begin;
        high = begin;
    }
    return false;
}

qint64 Search::findNext(const StoredBytes& bytes, const Pattern& pattern, qint64 from, bool* wrapped)
{
    Search search = next(bytes, pattern, from);
    // With this budget a single call runs to the end.
    search.run(std::numeric_limits<qint64>::max());
    if (wrapped)
        *wrapped = search.wrapped();
    return search.found();
}

qint64 Search::findPrevious(const StoredBytes& bytes, const Pattern& pattern, qint64 before, bool* wrapped)
{
    Search search = previous(bytes, pattern, before);
    search.run(std::numeric_limits<qint64>::max());
    if (wrapped)
        *wrapped = search.wrapped();
    return search.found();
}

qint64 Search::countAll(const StoredBytes& bytes, const Pattern& pattern)
{
    Search search = count(bytes, pattern);
    search.run(std::numeric_limits<qint64>::max());
    return search.matches();
}

}  // namespace bytesearch
