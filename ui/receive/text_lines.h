// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the text receive view, as a piece table with two sources: the
// received bytes (stored once, by the receive poll) and the text the person
// typed. A line the poll wrote is a run of the received bytes and costs
// nothing but where it begins. A line the person edited (or that text not
// received was written to) is laid over the bytes as its own list of pieces:
// runs of received bytes, still read from the bytes, and typed text.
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
#include <optional>
#include <vector>

class TextLines final : public MemoLines {
public:
    explicit TextLines(const ReceivedBytes& received) : received_(received) {}

    int lines() const { return storedLines(); }
    // All of line i.
    QString line(int i) const { return storedLine(i); }
    // The length of all of line i, 0 when there is none.
    qsizetype lineLength(int i) const;
    // Characters in all lines, breaks not counted.
    qsizetype characters() const { return starts_.end() - (lines() - 1); }

    // The received bytes line i shows, from the first it shows (the code 10
    // after a 13 that ended the line before is not its own); none for a line
    // that shows none.
    std::optional<LineBytes> bytesOf(int i) const;
    const ReceivedBytes& received() const { return received_; }

    // Positions counted through the whole text, a break counting one.
    qsizetype offsetOf(TextPosition at) const { return starts_.start(at.line) + at.column; }
    // The position of an offset, clamped to the text.
    TextPosition positionAt(qsizetype offset) const;

    // The received bytes behind the lines, for finding them: where line i's
    // run begins, the line whose run holds a byte, and whether line i is
    // still its run as received (not edited). Codes 0 and 10 lie in a run
    // but show nothing.
    qsizetype firstByte(int i) const { return runs_.start(i); }
    int lineOfByte(qsizetype byte) const { return runs_.partitionOf(byte); }
    bool showsBytes(int i) const { return ownPieces(i) == nullptr; }
    static bool shows(std::uint8_t byte) { return !neverShown(byte); }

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
    QString storedLine(int i) const override;
    qsizetype storedLength(int i) const override { return lineLength(i); }
    qsizetype appendByteInPlace(int i) override
    {
        const int last = storedLines() - 1;
        const qsizetype at = received_.size() - 1;
        const qsizetype end = runs_.end();
        if (i != last || !lastIsRun_ || (end != at && !onlyUnshownBetween(end, at)))
            return appendByteAsPiece(i);  // an edited line, or bytes the line did not take lie between
        runs_.growEnd(at + 1 - end);
        if (!neverShown(received_.newest())) {
            starts_.growEnd(1);
            ++lastLength_;
        }
        written(last);
        return lastLength_;
    }
    // Codes 0 and 10 show nothing here (the poll hands the view no 10).
    QStringView newestByteText() const override;
    qsizetype appendInPlace(int i, QStringView more) override;
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

private:
    // Received bytes from..to (showing length characters), or typed text.
    struct Piece {
        qsizetype from = 0;
        qsizetype to = 0;
        qsizetype length = 0;
        QString typed;
        bool isTyped = false;
    };
    using Pieces = std::vector<Piece>;
    struct OwnLine {
        int line;
        Pieces pieces;
    };

    // Codes 0 and 10 never reach the view: a run of bytes passes over them.
    static bool neverShown(std::uint8_t byte) { return byte == 0 || byte == 10; }
    // Whether only such codes lie between. The look stops at the first other
    // byte, and a gap of such codes is taken into the run, so a flood of
    // them costs each byte about one look.
    bool onlyUnshownBetween(qsizetype from, qsizetype to) const;
    qsizetype shownIn(qsizetype from, qsizetype to) const;
    qsizetype writeRun(qsizetype from, qsizetype to, QChar* out, qsizetype k, qsizetype limit) const;
    static Piece typedPiece(QStringView text);
    Piece receivedPiece(qsizetype from, qsizetype to) const
    {
        return {from, to, shownIn(from, to), {}, false};
    }
    void splitAt(const Pieces& pieces, qsizetype column, Pieces* before, Pieces* after) const;
    static void append(Pieces& pieces, Piece piece);
    qsizetype appendByteAsPiece(int i);
    std::vector<OwnLine>::iterator ownOf(int i);
    const Pieces* ownPieces(int i) const;
    Pieces piecesOf(int i) const;  // an edited line's pieces, or the run as one
    Pieces& makeOwn(int i);        // the line's pieces, for editing
    void setPieces(int i, Pieces pieces);
    void grown(int i, qsizetype by);

    const ReceivedBytes& received_;
    Partitioning runs_;         // where each line's run of received bytes begins
    Partitioning starts_;       // where each line begins in the text, a break counting one
    std::vector<OwnLine> own_;  // the lines with text of their own, by line
    qsizetype lastLength_ = 0;
    bool lastIsRun_ = true;  // the last line has no text of its own
    mutable QString read_;   // the room a line is written out into as it is read
};
