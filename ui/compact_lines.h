// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the decimal receive view, kept as the received bytes they
// show. A line written by the receive poll is nothing but a run of bytes:
// its text, "b " for each byte b, follows from them and is written out only
// for the rows drawn. So the view costs the bytes (kept once, in
// ReceivedBytes, which the text view draws from too) and a byte a line.
//
// An entry of digits and a blank appended to the last line, where the poll
// writes, is a received byte: it goes into ReceivedBytes, before the text
// view is told of it. Any other text written to a line (a write, an append
// that is not such an entry, an append to an earlier line) is kept as that
// line's own text, so every line reads back exactly what was written.
//
// A final class, so that the receive poll's calls on it inline.
#pragma once

#include "memo_lines.h"
#include "received_bytes.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CompactView;

class CompactLines final : public MemoLines {
public:
    CompactLines(ReceivedBytes& bytes, CompactView& view);

    // Tells the view what changed, once a tick.
    void flush() override;
    // Empties the lines; whoever owns the bytes clears them with it.
    void clear();

    // MemoLines::appendToLine, bound to this store: the compiler cannot see
    // through the base's virtual call, and this is the call the receive poll
    // makes for every byte.
    qsizetype appendToLine(int i, QStringView more)
    {
        if (const qsizetype length = CompactLines::appendInPlace(i, more); length >= 0)
            return length;
        return MemoLines::appendToLine(i, more);
    }

    int lines() const { return storedLines(); }
    QStringView line(int i) const { return storedLine(i); }
    // How many characters the lines hold, breaks not counted.
    qsizetype characters() const { return characters_; }

    // The advances of the characters 0 to 127 in the view's font, to know
    // how wide a line is without shaping it.
    void setAdvances(const std::array<int, 128>& advances);
    int width(QStringView text) const;
    int lineWidth(int i) const;
    int widest() const { return std::max(widest_, lastWidth_); }

    // The decimal entry of a byte b ("b "), or -1 when text is not one.
    static int entryByte(QStringView text)
    {
        const qsizetype n = text.size();
        if (n < 2 || n > 4 || text[n - 1] != u' ')
            return -1;
        const char16_t* digit = text.utf16();
        const unsigned first = digit[0] - u'0';
        if (first > 9)
            return -1;
        if (n == 2)
            return static_cast<int>(first);
        const unsigned second = digit[1] - u'0';
        if (second > 9 || first == 0)
            return -1;
        if (n == 3)
            return static_cast<int>(first * 10 + second);
        const unsigned third = digit[2] - u'0';
        const unsigned value = first * 100 + second * 10 + third;
        return third > 9 || value > 255 ? -1 : static_cast<int>(value);
    }

protected:
    int storedLines() const override { return static_cast<int>(counts_.size()); }
    QStringView storedLine(int i) const override;
    qsizetype appendInPlace(int i, QStringView more) override
    {
        const int last = storedLines() - 1;
        const int b = i == last ? entryByte(more) : -1;
        if (b < 0)
            return -1;  // written as the line's own text
        newest_ = last;
        const bool runOfBytes = lastIsRun_ && end_ == bytes_.size();
        bytes_.append(static_cast<std::uint8_t>(b));
        ++end_;
        countOneMore(last);
        if (!runOfBytes)
            return appendToOwnText(last, more);
        lastCharacters_ += more.size();
        characters_ += more.size();
        lastWidth_ += entryWidth_[static_cast<std::size_t>(b)];
        return lastCharacters_;
    }
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

private:
    static constexpr int linesABlock = 64;
    static constexpr std::uint8_t longLine = 255;  // its count is in longCounts_

    bool hasOwnText(int i) const { return !ownText_.empty() && ownText_.count(i) != 0; }
    void countOneMore(int i)
    {
        std::uint8_t& count = counts_[static_cast<std::size_t>(i)];
        if (count < longLine - 1)
            ++count;
        else
            countOneMoreInALongLine(i);
    }
    void countOneMoreInALongLine(int i);
    qsizetype countOf(int i) const;
    qsizetype startOf(int i) const;
    qsizetype appendToOwnText(int i, QStringView more);
    void writeEntries(int i, QString& text) const;
    int entriesWidth(qsizetype start, qsizetype end) const;  // of the bytes start to end

    ReceivedBytes& bytes_;
    CompactView& view_;
    // Bytes in each line, the last included; a line of 255 or more has its
    // count in longCounts_ (the poll's lines hold at most 41).
    std::vector<std::uint8_t> counts_;
    std::unordered_map<int, qsizetype> longCounts_;
    std::vector<qsizetype> blockStarts_;  // where line k * 64 starts in the bytes
    std::unordered_map<int, QString> ownText_;
    qsizetype lastStart_ = 0;       // where the last line's bytes begin
    qsizetype end_ = 0;             // one past the last line's bytes
    qsizetype lastCharacters_ = 0;  // the last line's length while it is a run of bytes
    bool lastIsRun_ = true;         // the last line has no text of its own
    qsizetype characters_ = 0;
    mutable QString earlier_;  // an earlier line, written out as it is read
    mutable QString latest_;   // the last line, written out as it is read
    int newest_ = -1;          // the line last written, or -1 when none since the last flush
    std::array<int, 128> advances_{};
    std::array<int, 256> entryWidth_{};
    int widestAdvance_ = 0;
    int widest_ = 0;     // the widest line but the last
    int lastWidth_ = 0;  // the last line's width
};
