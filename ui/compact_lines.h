// The lines of the decimal receive view: every line but the last packed in
// half-bytes, the last one (where the text grows) as plain UTF-16. A final
// class of its own, so that the receive poll's calls on it inline.
#pragma once

#include "memo_lines.h"
#include "packed_lines.h"

#include <QString>
#include <array>
#include <string>

class CompactView;

class CompactLines final : public MemoLines {
public:
    explicit CompactLines(CompactView& view) : view_(view) {}

    // Tells the view what changed, once a tick.
    void flush() override;
    void clear();

    int lines() const { return storedLines(); }
    QStringView line(int i) const { return storedLine(i); }
    qsizetype characters() const { return static_cast<qsizetype>(done_.characters() + last_.size()); }

    // The advances of the characters 0 to 127 in the view's font, to know
    // the widest line without shaping any.
    void setAdvances(const std::array<int, 128>& advances);
    int width(QStringView text) const;
    int widest() const { return std::max(widest_, width(last_)); }

protected:
    int storedLines() const override { return static_cast<int>(done_.lines()) + 1; }
    QStringView storedLine(int i) const override
    {
        return i == static_cast<int>(done_.lines()) ? QStringView(last_) : earlierLine(i);
    }
    qsizetype appendInPlace(int i, QStringView more) override
    {
        if (i != static_cast<int>(done_.lines()) || last_.size() > static_cast<std::size_t>(readLimit))
            return -1;
        last_.append(more.utf16(), static_cast<size_t>(more.size()));
        newest_ = i;
        return static_cast<qsizetype>(last_.size());
    }
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

private:
    QStringView earlierLine(int i) const;
    void measure(QStringView text);

    CompactView& view_;
    PackedLines done_;         // every line but the last
    std::u16string last_;      // the last line, where the text grows
    mutable QString earlier_;  // an earlier line, as its characters are read
    int newest_ = -1;          // the line last written, or -1 when none since the last flush
    std::array<int, 128> advances_{};
    int widestAdvance_ = 0;
    int widest_ = 0;
};
