/*
 * Defines the line operations on top of the storage calls a subclass supplies; an index outside
 * the stored lines reads as empty and writes nothing.
 */
#include "memo_lines.h"

#include <algorithm>

int MemoLines::lineCount() const
{
    const int lines = storedLines();
    return storedLine(lines - 1).isEmpty() ? lines - 1 : lines;
}

QStringView MemoLines::readLine(int i) const
{
    if (i < 0 || i >= storedLines())
        return {};
    const QStringView line = storedLine(i);
    return line.first(std::min(line.size(), readLimit));
}

void MemoLines::writeLine(int i, const QString& text)
{
    if (i >= 0 && i < storedLines())
        replaceLine(i, text);
}

void MemoLines::addEmptyLine()
{
    appendBreak();
}
