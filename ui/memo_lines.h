// A memo seen as a list of lines, the way the receive poll uses it.
//
// A memo's text is lines separated by breaks; a text with k breaks has k + 1
// lines, the last of which may be empty, and an empty text has one empty
// line. Subclasses store the lines; the meanings of the four operations live
// here, once.
#pragma once

#include <QString>
#include <QStringView>

class MemoLines {
public:
    static constexpr qsizetype readLimit = 4096;

    virtual ~MemoLines() = default;

    // The number of lines, not counting a last line that is empty.
    int lineCount() const;
    // Line i without its break, at most its first 4096 characters; the empty
    // text when there is no line i. The view is valid until the next write.
    QStringView readLine(int i) const;
    // Replaces the characters of line i, keeping its break; nothing happens
    // when there is no line i (an empty last line does exist).
    void writeLine(int i, const QString& text);
    // Appends one line break at the very end of the text.
    void addEmptyLine();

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
};
