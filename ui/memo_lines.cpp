#include "memo_lines.h"

int MemoLines::lineCount() const
{
    const int lines = storedLines();
    return storedLine(lines - 1).isEmpty() ? lines - 1 : lines;
}

QString MemoLines::readLine(int i) const
{
    if (i < 0 || i >= storedLines())
        return {};
    return storedLine(i).left(readLimit);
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
