// The line operations on an editable memo (a QPlainTextEdit).
//
// The user may edit the memo between two ticks, so each tick starts from what
// the memo holds then. Within a tick the operations work on a small overlay
// (the lines touched, and the lines added at the end) that flush() hands to
// the memo in one edit: a flood costs one widget update per tick, not one
// per byte.
#pragma once

#include "memo_lines.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

class EditorLines final : public MemoLines {
public:
    explicit EditorLines(QPlainTextEdit* memo);
    void flush() override;

protected:
    // The receive poll calls these for every byte, so they are inline.
    int storedLines() const override
    {
        startOverlay();
        return memoLines_ + static_cast<int>(added_.size());
    }
    QStringView storedLine(int i) const override
    {
        startOverlay();
        return i < memoLines_ ? QStringView(touched(i).text) : QStringView(added_[i - memoLines_]);
    }
    bool appendInPlace(int i, QStringView more) override
    {
        startOverlay();
        if (i < memoLines_)
            return false;
        added_[i - memoLines_].append(more.utf16(), static_cast<size_t>(more.size()));
        caretLine_ = i;
        return true;
    }
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

private:
    struct Touched {
        QString text;
        bool written = false;
    };
    void startOverlay() const
    {
        if (!overlay_)
            takeMemoAsItIs();
    }
    void takeMemoAsItIs() const;
    Touched& touched(int i) const;

    QPointer<QPlainTextEdit> memo_;
    mutable bool overlay_ = false;
    mutable int memoLines_ = 0;
    mutable std::map<int, Touched> touched_;
    std::vector<std::u16string> added_;  // lines after the memo's last
    int caretLine_ = -1;
};
