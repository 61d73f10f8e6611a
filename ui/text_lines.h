// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the text receive view, as a piece table with two sources: the
// received bytes (stored once, by the receive poll) and the text the person
// typed. A line the poll wrote is a run of the received bytes and costs
// nothing but where it begins; a line the person edited, or text written to
// a line that the poll did not receive, is the line's own text, laid over
// the bytes.
//
// Two partitionings keep the lines: where each line's run begins in the
// received bytes, and where each line begins in the text (a break counting
// one), so a position in the text and its line and column are found from
// each other by a binary search.
//
// Besides the receive poll's line operations the store edits like a text
// document (insert and remove between two positions), for the view.
#pragma once

#include "code_page.h"
#include "memo_lines.h"
#include "partitioning.h"
#include "received_bytes.h"

#include <QString>
#include <cstdint>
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

    int lines() const { return storedLines(); }
    // All of line i; valid until the next call on the store.
    QStringView line(int i) const { return storedLine(i); }
    // The length of all of line i, 0 when there is none.
    qsizetype lineLength(int i) const;
    // Characters in all lines, breaks not counted.
    qsizetype characters() const { return starts_.end() - (lines() - 1); }

    // Positions counted through the whole text, a break counting one.
    qsizetype offsetOf(TextPosition at) const { return starts_.start(at.line) + at.column; }
    // The position of an offset, clamped to the text.
    TextPosition positionAt(qsizetype offset) const;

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
    int storedLines() const override { return runs_.partitions(); }
    QStringView storedLine(int i) const override;
    qsizetype storedLength(int i) const override { return lineLength(i); }
    qsizetype appendByteInPlace(int i) override
    {
        const int last = storedLines() - 1;
        if (i != last || !lastIsRun_)
            return -1;
        const qsizetype at = received_.size() - 1;
        const qsizetype end = runs_.end();
        if (end != at && !onlyUnshownBetween(end, at))
            return -1;  // bytes the line did not take lie between
        runs_.growEnd(at + 1 - end);
        if (received_.newest() != 0) {  // code 0 is never shown
            starts_.growEnd(1);
            ++lastLength_;
        }
        written(last);
        return lastLength_;
    }
    QStringView newestByteText() const override;
    qsizetype appendInPlace(int i, QStringView more) override;
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

private:
    struct OwnLine {
        int line;
        QString text;
    };

    // Codes 0 and 10 never reach the view: a run of bytes passes over them.
    static bool neverShown(std::uint8_t byte) { return byte == 0 || byte == 10; }
    bool onlyUnshownBetween(qsizetype from, qsizetype to) const;
    std::vector<OwnLine>::iterator ownOf(int i);
    const QString* ownText(int i) const;
    void setOwnText(int i, QString text);

    const ReceivedBytes& received_;
    Partitioning runs_;    // where each line's run of received bytes begins
    Partitioning starts_;  // where each line begins in the text, a break counting one
    std::vector<OwnLine> own_;  // the lines with text of their own, by line
    qsizetype lastLength_ = 0;
    bool lastIsRun_ = true;  // the last line has no text of its own
    mutable QString read_;   // a run of bytes, as its characters are read
};
