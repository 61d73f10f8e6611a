// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the decimal receive view, kept as the received bytes they
// show. A line the receive poll writes is nothing but a run of the bytes:
// its text, "b " for each byte b, follows from them and is written out only
// for the rows drawn. The lines are where each run begins in the bytes, a
// partitioning of two bytes a line, so the view costs the bytes (stored
// once, by the poll, in ReceivedBytes, which the text view draws from too)
// and a little over two bytes a line.
//
// Any other text written to a line (a write, an append that is not the
// newest byte to the last line) is kept as that line's own text, so every
// line reads back exactly what was written.
//
// The lines may be shown in hexadecimal ("0D 0A " for 13 10). The lines'
// rule, the memo line operations, always works on the decimal text, so the
// form shown changes no line break; what the view reads (line, characters,
// the positions, the widths) is in the form shown. A line of its own text
// shows each whole number 0 to 255 in it as two hex digits.
//
// A final class, so that the receive poll's calls on it inline.
#pragma once

#include "memo_lines.h"
#include "partitioning.h"
#include "received_bytes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class CompactLines final : public MemoLines {
public:
    explicit CompactLines(const ReceivedBytes& bytes);

    // Empties the lines; whoever owns the bytes clears them with it.
    void clear();

    // Shows the lines in hexadecimal (true) or decimal, the default.
    void setHex(bool hex);
    bool hex() const { return hex_; }

    // Line i in the form shown.
    int lines() const { return storedLines(); }
    QString line(int i) const { return hex_ ? hexLine(i) : storedLine(i); }
    // How many characters the lines hold, breaks not counted.
    qsizetype characters() const { return hex_ ? hexCharacters() : characters_; }

    // The received bytes line i shows; none for a line that shows none.
    std::optional<LineBytes> bytesOf(int i) const;
    const ReceivedBytes& received() const { return bytes_; }

    // Positions counted through the whole text, a break counting one: where
    // line i begins, the line a position lies in, and the text from..to.
    // Where every 256th line begins is kept (a line's own start would cost
    // more than its bytes' start does), so each is a binary search and a
    // walk through at most 255 lines.
    qsizetype lineOffset(int i) const;
    int lineAtOffset(qsizetype offset) const;
    QString text(qsizetype from, qsizetype to) const;

    // The received bytes behind the lines, for finding them: where line i's
    // bytes begin, the line that holds a byte, and whether line i shows its
    // bytes (rather than a text of its own).
    qsizetype firstByte(int i) const { return starts_.start(i); }
    int lineOfByte(qsizetype byte) const { return starts_.partitionOf(byte); }
    bool showsBytes(int i) const { return !hasOwnText(i); }

    // The advances of the characters 0 to 127 in the view's font, to know
    // how wide a line is without shaping it.
    void setAdvances(const std::array<int, 128>& advances);
    int width(QStringView text) const;
    int lineWidth(int i) const;
    int widest() const { return std::max(widest_, lastWidth_); }

protected:
    int storedLines() const override { return starts_.partitions(); }
    QString storedLine(int i) const override;
    qsizetype storedLength(int i) const override;
    qsizetype appendByteInPlace(int i) override
    {
        const int last = storedLines() - 1;
        if (i != last || !lastIsRun_ || starts_.end() != bytes_.size() - 1)
            return -1;  // written as the line's own text
        const std::uint8_t b = bytes_.newest();
        starts_.growEnd(1);
        lastCharacters_ += entryLength_[b];
        characters_ += entryLength_[b];
        lastWidth_ += entryWidth_[b];
        written(last);
        return lastCharacters_;
    }
    QStringView newestByteText() const override;
    qsizetype appendInPlace(int i, QStringView more) override;
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

private:
    bool hasOwnText(int i) const { return !ownText_.empty() && ownText_.count(i) != 0; }
    QString hexLine(int i) const;
    qsizetype runBytes(int i) const;  // how many bytes line i's run holds
    // What the lines of their own text before line i add to the hex text
    // beyond three characters a byte of their runs.
    qsizetype hexOwnTextBefore(int i) const;
    qsizetype hexCharacters() const;
    qsizetype hexLineOffset(int i) const;
    int hexLineAtOffset(qsizetype offset) const;
    int shownWidth(const QString& ownText) const;
    void measure();  // the widths of the entries and lines in the form shown
    void writeEntries(int i, QString& text) const;
    int entriesWidth(qsizetype start, qsizetype end) const;  // of the bytes start to end
    qsizetype entriesLength(qsizetype start, qsizetype end) const;

    static constexpr int linesASample = 256;

    const ReceivedBytes& bytes_;
    std::vector<qsizetype> sampled_{0};  // where line k * 256 begins, counted through the text
    Partitioning starts_;  // where each line's bytes begin; the end is where the last line's end
    std::unordered_map<int, QString> ownText_;
    qsizetype lastCharacters_ = 0;  // the last line's length
    bool lastIsRun_ = true;         // the last line has no text of its own
    qsizetype characters_ = 0;
    // The room the lines are written out into as they are read: an earlier
    // line, the last, a line in hex.
    mutable QString earlier_;
    mutable QString latest_;
    mutable QString hexText_;
    bool hex_ = false;
    std::array<int, 128> advances_{};
    std::array<int, 256> entryWidth_{};  // in the form shown
    std::array<std::uint8_t, 256> entryLength_{};
    int widestAdvance_ = 0;
    int widest_ = 0;     // the widest line but the last
    int lastWidth_ = 0;  // the last line's width
};
