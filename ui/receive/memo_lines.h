// SPDX-License-Identifier: GPL-3.0-or-later
// A memo seen as a list of lines, the way the receive poll uses it.
//
// A memo's text is lines separated by breaks; a text with k breaks has k + 1
// lines, the last of which may be empty, and an empty text has one empty
// line. Subclasses store the lines; the meanings of the operations live here,
// once. They are inline so that a tick working on a final store pays no call
// per operation.
//
// A store knows no view: whoever shows it listens, and is told once a tick
// which lines were written.
#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <limits>

// A place between two characters of a memo: before the character at
// column of line, or at the line's end.
struct TextPosition {
    int line = 0;
    qsizetype column = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

class LinesListener {
public:
    // first: the first line written since the last time, newest: the line
    // written last (where the view shows the caret).
    virtual void linesWritten(int first, int newest) = 0;

protected:
    ~LinesListener() = default;
};

class MemoLines {
public:
    virtual ~MemoLines() = default;

    // The number of lines, not counting a last line that is empty.
    int lineCount() const
    {
        const int lines = storedLines();
        return storedLength(lines - 1) == 0 ? lines - 1 : lines;
    }
    // Line i without its break, all of it; the empty text when there is no
    // line i. A string of the reader's own: a store writes a line out into
    // the same room each time, which a reader who still holds the last one
    // keeps as it was, so a read costs no allocation and nothing dangles.
    //
    // Reading once gave at most a line's first 4096 characters. As the poll
    // appends by reading the line and writing it back, a line the person had
    // pasted more into lost everything past 4096 at the next received byte;
    // whole, it keeps the person's text, and the poll's length rule ends it.
    QString readLine(int i) const
    {
        if (i < 0 || i >= storedLines())
            return {};
        return storedLine(i);
    }
    // Replaces the characters of line i, keeping its break; nothing happens
    // when there is no line i (an empty last line does exist).
    void writeLine(int i, const QString& text)
    {
        if (i >= 0 && i < storedLines())
            replaceLine(i, text);
    }
    // Appends one line break at the very end of the text.
    void addEmptyLine() { appendBreak(); }
    // Exactly writeLine(i, readLine(i) + more), and returns what reading the
    // line back gives: readLine(i).size() after the write. A store may do it
    // in place where that gives the same text, so a byte costs no copy of
    // its line.
    qsizetype appendToLine(int i, QStringView more)
    {
        if (const qsizetype length = appendInPlace(i, more); length >= 0)
            return length;
        if (i < 0 || i >= storedLines())
            return 0;
        QString line = readLine(i);
        line += more;
        replaceLine(i, line);
        return readLine(i).size();
    }

    // Exactly appendToLine(i, the newest received byte as this store shows
    // it). The byte is already stored: a line that is a run of the bytes
    // before it just grows by one.
    qsizetype appendByte(int i)
    {
        if (const qsizetype length = appendByteInPlace(i); length >= 0)
            return length;
        return appendToLine(i, newestByteText());
    }
    // What reading line i back gives: readLine(i).size().
    qsizetype readLength(int i) const
    {
        if (i < 0 || i >= storedLines())
            return 0;
        return storedLength(i);
    }

    void listen(LinesListener* listener) { listener_ = listener; }
    // Tells the listener what was written since the last call, if anything:
    // once a tick, never once a byte.
    void flush()
    {
        if (newest_ < 0)
            return;  // ten ticks a second with nothing received cost nothing
        const int first = first_;
        const int newest = newest_;
        forgetWritten();
        if (listener_)
            listener_->linesWritten(first, newest);
    }

protected:
    void written(int i)
    {
        newest_ = i;
        first_ = std::min(first_, i);
    }
    void forgetWritten()
    {
        newest_ = -1;
        first_ = std::numeric_limits<int>::max();
    }

    virtual int storedLines() const = 0;  // breaks + 1, never less than 1
    virtual QString storedLine(int i) const = 0;
    // Copies the characters rather than sharing the string: the caller may
    // reuse its buffer, and the store keeps its own.
    virtual void replaceLine(int i, const QString& text) = 0;
    virtual void appendBreak() = 0;
    // Appends to line i in place and returns its new length, or returns -1
    // when this store cannot do so for that line.
    virtual qsizetype appendInPlace(int i, QStringView more) = 0;
    // Appends the newest received byte to line i where that line is the run
    // of bytes just before it, and returns its new length; else -1.
    virtual qsizetype appendByteInPlace(int i) = 0;
    // The newest received byte as this store shows it.
    virtual QStringView newestByteText() const = 0;
    virtual qsizetype storedLength(int i) const = 0;  // storedLine(i).size()

private:
    LinesListener* listener_ = nullptr;
    int newest_ = -1;  // the line written last, or -1 when none since the last flush
    int first_ = std::numeric_limits<int>::max();
};
