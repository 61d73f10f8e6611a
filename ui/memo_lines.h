// SPDX-License-Identifier: GPL-3.0-or-later
// A memo seen as a list of lines, the way the receive poll uses it.
//
// A memo's text is lines separated by breaks; a text with k breaks has k + 1
// lines, the last of which may be empty, and an empty text has one empty
// line. Subclasses store the lines; the meanings of the operations live here,
// once. They are inline so that a tick working on a final store pays no call
// per operation.
#pragma once

#include <QString>
#include <QStringView>

class MemoLines {
public:
    virtual ~MemoLines() = default;

    // The number of lines, not counting a last line that is empty.
    int lineCount() const
    {
        const int lines = storedLines();
        return storedLine(lines - 1).isEmpty() ? lines - 1 : lines;
    }
    // Line i without its break, all of it; the empty text when there is no
    // line i. The view is valid until the next write.
    //
    // Reading once gave at most a line's first 4096 characters. As the poll
    // appends by reading the line and writing it back, a line the person had
    // pasted more into lost everything past 4096 at the next received byte;
    // whole, it keeps the person's text, and the poll's length rule ends it.
    QStringView readLine(int i) const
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
        QString line = readLine(i).toString();
        line += more;
        replaceLine(i, line);
        return readLine(i).size();
    }

    // Hands the widget what changed since the last call, in one update, and
    // shows the newest written place.
    virtual void flush() = 0;

protected:
    virtual int storedLines() const = 0;  // breaks + 1, never less than 1
    virtual QStringView storedLine(int i) const = 0;
    // Copies the characters rather than sharing the string: the caller may
    // reuse its buffer, and the store keeps its own.
    virtual void replaceLine(int i, const QString& text) = 0;
    virtual void appendBreak() = 0;
    // Appends to line i in place and returns its new length, or returns -1
    // when this store cannot do so for that line.
    virtual qsizetype appendInPlace(int i, QStringView more) = 0;
};
