// A read-only memo for a text that only grows at its end, as the decimal
// receive view does: the lines are kept as 8-bit characters in one compact
// store, and only the lines in sight are drawn. It does not wrap; a wide
// line scrolls sideways. Select All (Ctrl+A, or the context menu) and Copy
// (Ctrl+C) give the whole text to the clipboard.
#pragma once

#include "memo_lines.h"
#include "packed_lines.h"

#include <QAbstractScrollArea>
#include <array>
#include <deque>
#include <string>
#include <vector>

class CompactView final : public QAbstractScrollArea, public MemoLines {
    Q_OBJECT
public:
    explicit CompactView(QWidget* parent);

    void clear();
    QString toPlainText() const;
    // How many characters the view holds, breaks not counted.
    qsizetype characterCount() const { return static_cast<qsizetype>(done_.characters() + last_.size()); }
    void flush() override;

protected:
    // The receive poll calls these for every byte, so they are inline.
    int storedLines() const override { return static_cast<int>(done_.lines()) + 1; }
    QStringView storedLine(int i) const override
    {
        return i == static_cast<int>(done_.lines()) ? QStringView(last_) : earlierLine(i);
    }
    bool appendInPlace(int i, QStringView more) override
    {
        if (i != static_cast<int>(done_.lines()))
            return false;
        last_.append(more.utf16(), static_cast<size_t>(more.size()));
        caretLine_ = i;
        return true;
    }
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QStringView earlierLine(int i) const;
    void updateScrollBars();
    void showCaretLine();
    void copyAll() const;
    int rowsInSight() const;
    int lineWidth(QStringView text) const;
    static constexpr int margin = 2;

    PackedLines done_;     // every line but the last
    std::u16string last_;  // the last line, where the text grows
    mutable QString earlier_;  // an earlier line, as its characters are read
    int widest_ = 0;
    int caretLine_ = -1;
    mutable bool advancesMeasured_ = false;  // in the view's present font
    mutable std::array<int, 128> advances_{};
    bool allSelected_ = false;
};
