// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a byte pattern in the received bytes where they are stored: in
// runs (chunks), searched one after the other, with only the few bytes
// around a run's border ever copied. A search runs in slices of a given
// number of bytes, so the window stays responsive and a long search can be
// stopped between two slices.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace bytesearch {

// A run of stored bytes and where its first byte lies among all of them.
struct Run {
    qint64 start = 0;
    std::span<const std::uint8_t> bytes;
};

// The stored bytes as a search reads them: how many there are, and the run
// that holds a given position (0 <= position < size; a run is never empty).
// Any store fits: fixed chunks, a piece table, one plain buffer. A search
// reads only the first `size` bytes, so bytes appended while it runs in
// slices are not searched, and what it has read stays where it was.
struct StoredBytes {
    qint64 size = 0;
    std::function<Run(qint64 position)> runAt;
};

// Chunks of any sizes, in order, kept by someone else; for a store that has
// its chunks as a list of spans. Its bytes() read it: it must outlive them.
class ChunkList {
public:
    explicit ChunkList(const std::vector<std::span<const std::uint8_t>>& chunks);
    StoredBytes bytes() const;

private:
    std::vector<std::span<const std::uint8_t>> chunks_;
    std::vector<qint64> starts_;
    qint64 size_ = 0;
};

// The byte a Windows-1252 letter has in lower case, or the byte itself:
// A-Z, the accented capitals 0xC0-0xDE but × (0xD7), and Š Œ Ž Ÿ. ß and µ
// have no capital in the code page and stay as they are.
unsigned char lowerCase(unsigned char code);

// A pattern made ready for searching: its bytes (in lower case when case is
// ignored) and the tables that let a search skip ahead.
class Pattern {
public:
    Pattern(QByteArrayView bytes, bool caseSensitive);
    qint64 size() const { return static_cast<qint64>(bytes_.size()); }

    // Where the first / the last match lies wholly in `text`, or -1.
    qint64 firstIn(std::span<const std::uint8_t> text) const;
    qint64 lastIn(std::span<const std::uint8_t> text) const;

private:
    bool matchesAt(const std::uint8_t* at) const;
    // Where the pattern's first byte (in either case) first lies in `text`, or -1.
    qint64 firstByteIn(std::span<const std::uint8_t> text) const;

    bool caseSensitive_;
    // Whether the first byte has another case to be found as well.
    bool otherCase_ = false;

    std::vector<std::uint8_t> bytes_;
    std::array<std::uint8_t, 256> fold_{};
    std::array<std::uint32_t, 256> skipForward_{};
    std::array<std::uint32_t, 256> skipBackward_{};
};

// One search: the next match, the previous one, or all matches counted.
// Each run() searches at most `budget` more bytes and says whether the
// search has finished; a search that is dropped between two calls costs
// nothing further.
class Search {
public:
    // The first match that starts at or after `from`; after the last byte it
    // goes on from the first one (wrapped()).
    static Search next(StoredBytes bytes, const Pattern& pattern, qint64 from);
    // The last match that starts before `before`; before the first byte it
    // goes on from the last one (wrapped()).
    static Search previous(StoredBytes bytes, const Pattern& pattern, qint64 before);
    // Every match, overlapping ones included.
    static Search count(StoredBytes bytes, const Pattern& pattern);

    // Searches on for at most `budget` bytes (at least one); true once done.
    bool run(qint64 budget);
    bool finished() const { return phase_ == Phase::Done; }

    // When finished: where the match found starts, or -1 for none.
    qint64 found() const { return found_; }
    // Whether the match was found only by going on from the other end.
    bool wrapped() const { return wrapped_; }
    // For count(): the matches so far, all of them once finished.
    qint64 matches() const { return matches_; }
    // How far the search has come, as bytes searched of those it will search.
    qint64 searched() const { return searched_; }
    qint64 toSearch() const { return toSearch_; }

    // A whole search at once, for tests and where the bytes are few.
    static qint64 findNext(const StoredBytes& bytes, const Pattern& pattern, qint64 from,
                           bool* wrapped = nullptr);
    static qint64 findPrevious(const StoredBytes& bytes, const Pattern& pattern, qint64 before,
                               bool* wrapped = nullptr);
    static qint64 countAll(const StoredBytes& bytes, const Pattern& pattern);

private:
    enum class Phase { First, Second, Done };
    enum class Kind { Next, Previous, Count };
    Search(StoredBytes bytes, const Pattern& pattern, Kind kind);

    // Match starts in [low, high): the part of them within budget, from the
    // low end (forward) or the high end (backward). Moves `low` or `high`
    // past what was searched; true when a match ended the search.
    bool scanForward(qint64& low, qint64 high, qint64 budget);
    bool scanBackward(qint64 low, qint64& high, qint64 budget);
    // The matches in `text`, whose first byte lies at `start`: forward each
    // in turn, backward the last; true when one ended the search.
    bool takeAll(std::span<const std::uint8_t> text, qint64 start, bool forward);
    bool take(qint64 start);
    // Bytes [from, to), copied from as many runs as they lie in: the few
    // about a run's border, for the matches that cross it.
    std::span<const std::uint8_t> copied(qint64 from, qint64 to);

    StoredBytes bytes_;
    Pattern pattern_;
    Kind kind_;
    Phase phase_ = Phase::First;
    // Match starts still to search in this phase, and in the second one.
    qint64 low_ = 0, high_ = 0;
    qint64 secondLow_ = 0, secondHigh_ = 0;
    qint64 found_ = -1;
    bool wrapped_ = false;
    qint64 matches_ = 0;
    qint64 searched_ = 0, toSearch_ = 0;
    std::vector<std::uint8_t> border_;
};

}  // namespace bytesearch
