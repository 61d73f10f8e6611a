// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the text receive view, kept compactly.
//
// Every line but the last is a record of 8 bytes: a run of the received
// bytes where the line is what those bytes show (the usual case: the poll
// wrote it), else one byte per character in the code page, else (a line the
// person typed characters into that the code page lacks) its own text. The
// last line, where the text grows, is plain UTF-16, so appending a received
// character costs no conversion; it is packed when a break closes it.
//
// Besides the receive poll's line operations the store edits like a text
// document (insert and remove between two positions), for the view.
#pragma once

#include "memo_lines.h"
#include "received_bytes.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

struct TextPosition {
    int line = 0;
    qsizetype column = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

class TextLines final : public MemoLines {
public:
    explicit TextLines(const ReceivedBytes& received) : received_(received) {}

    // Called by flush() with the first line written since the last flush and
    // the line written last, or -1 and -1 when nothing was.
    void onFlush(std::function<void(int first, int newest)> changed) { changed_ = std::move(changed); }
    void flush() override;

    int lines() const { return storedLines(); }
    // All of line i; valid until the next call on the store.
    QStringView line(int i) const { return storedLine(i); }
    qsizetype lineLength(int i) const;
    // Characters in all lines, breaks not counted.
    qsizetype characters() const { return closedCharacters_ + static_cast<qsizetype>(open_.size()); }

    // What the lines take beyond the received bytes, in bytes.
    qsizetype heldBytes() const;

    // Empties the store; its next line is a run from the first received
    // byte, so the bytes are to be cleared with it.
    void clear();
    // The lines of text, not from any received byte.
    void setText(QStringView text);
    QString text() const { return text({0, 0}, end()); }
    QString text(TextPosition from, TextPosition to) const;
    TextPosition end() const { return {lines() - 1, lineLength(lines() - 1)}; }
    // Replaces what lies between from and to (from <= to) by text, whose
    // "\n", "\r\n", "\r" and U+2029 are line breaks; returns where it ends.
    TextPosition replace(TextPosition from, TextPosition to, QStringView text);

protected:
    int storedLines() const override { return static_cast<int>(closed_.size()) + 1; }
    QStringView storedLine(int i) const override
    {
        if (i == static_cast<int>(closed_.size()))
            return QStringView(open_);
        return closedLine(closed_[static_cast<std::size_t>(i)]);
    }
    qsizetype appendInPlace(int i, QStringView more) override
    {
        if (i != static_cast<int>(closed_.size()))
            return -1;
        open_.append(more.utf16(), static_cast<std::size_t>(more.size()));
        written(i);
        return static_cast<qsizetype>(open_.size());
    }
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

private:
    enum Kind : std::uint16_t { Received, CodePage, Own };
    // 48 bits of where the line starts (in the received bytes, in codePage_,
    // or an index into own_), 14 bits of its length, 2 of its kind.
    struct Record {
        std::uint32_t low = 0;
        std::uint16_t high = 0;
        std::uint16_t lengthAndKind = 0;
        qsizetype start() const { return static_cast<qsizetype>(low) | static_cast<qsizetype>(high) << 32; }
        qsizetype length() const { return lengthAndKind & 0x3fff; }
        Kind kind() const { return static_cast<Kind>(lengthAndKind >> 14); }
    };
    static_assert(sizeof(Record) == 8);
    static constexpr qsizetype longestPacked = 0x3fff;
    static Record record(Kind kind, qsizetype start, qsizetype length);

    QStringView closedLine(const Record& line) const;
    qsizetype recordLength(const Record& line) const;
    Record receivedRun(QStringView text);
    Record packed(QStringView text);
    void release(const Record& line);
    void replaceLines(int first, int last, const std::vector<QStringView>& pieces);
    void written(int i)
    {
        newest_ = i;
        first_ = std::min(first_, i);
    }

    const ReceivedBytes& received_;
    std::vector<Record> closed_;  // every line but the last
    std::u16string open_;         // the last line
    std::vector<std::uint8_t> codePage_;
    std::vector<QString> own_;
    qsizetype closedCharacters_ = 0;
    qsizetype scanned_ = 0;  // received bytes before this belong to closed lines
    mutable QString read_;   // a packed line, as its characters are read
    int newest_ = -1;
    int first_ = std::numeric_limits<int>::max();
    std::function<void(int, int)> changed_;
};
