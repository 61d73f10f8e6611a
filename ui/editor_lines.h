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
        return i < memoLines_ ? QStringView(touched(i).text) : addedLine(i - memoLines_);
    }
    qsizetype appendInPlace(int i, QStringView more) override
    {
        startOverlay();
        if (added_.empty() || i != storedLines() - 1)
            return -1;
        const std::size_t length = addedText_.size() - added_.back();
        if (length > static_cast<std::size_t>(readLimit))
            return -1;
        addedText_.append(more.utf16(), static_cast<size_t>(more.size()));
        caretLine_ = i;
        return static_cast<qsizetype>(length) + more.size();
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
    QStringView addedLine(int k) const
    {
        const std::size_t start = added_[static_cast<std::size_t>(k)];
        const std::size_t end = static_cast<std::size_t>(k) + 1 < added_.size() ? added_[static_cast<std::size_t>(k) + 1]
                                                                               : addedText_.size();
        return QStringView(addedText_.data() + start, static_cast<qsizetype>(end - start));
    }
    Touched& touched(int i) const;

    QPointer<QPlainTextEdit> memo_;
    mutable bool overlay_ = false;
    mutable int memoLines_ = 0;
    mutable std::map<int, Touched> touched_;
    // The lines after the memo's last, back to back in one buffer (a flood
    // adds many, and one buffer leaves no holes between the memo's own
    // allocations); added_[k] is where line k begins.
    std::u16string addedText_;
    std::vector<std::size_t> added_;
    int caretLine_ = -1;
};
