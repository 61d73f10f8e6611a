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

class EditorLines final : public MemoLines {
public:
    explicit EditorLines(QPlainTextEdit* memo);
    void flush() override;

protected:
    int storedLines() const override;
    QStringView storedLine(int i) const override;
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;
    bool appendInPlace(int i, QStringView more) override;

private:
    struct Touched {
        QString text;
        bool written = false;
    };
    void startOverlay() const;
    Touched& touched(int i) const;

    QPointer<QPlainTextEdit> memo_;
    mutable bool overlay_ = false;
    mutable int memoLines_ = 0;
    mutable std::map<int, Touched> touched_;
    QStringList added_;
    int caretLine_ = -1;
};
