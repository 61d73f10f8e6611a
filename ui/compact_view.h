// A read-only memo for a text that only grows at its end, as the decimal
// receive view does: the lines are kept as 8-bit characters in one compact
// store, and only the lines in sight are drawn. It does not wrap; a wide
// line scrolls sideways. Select All (Ctrl+A, or the context menu) and Copy
// (Ctrl+C) give the whole text to the clipboard.
#pragma once

#include "memo_lines.h"

#include <QAbstractScrollArea>
#include <array>
#include <deque>
#include <vector>

class CompactView final : public QAbstractScrollArea, public MemoLines {
    Q_OBJECT
public:
    explicit CompactView(QWidget* parent);

    void clear();
    QString toPlainText() const;
    // How many characters the view holds, breaks not counted.
    qsizetype characterCount() const { return static_cast<qsizetype>(done_.size()) + last_.size(); }
    void flush() override;

protected:
    int storedLines() const override;
    QStringView storedLine(int i) const override;
    void replaceLine(int i, const QString& text) override;
    void appendBreak() override;
    bool appendInPlace(int i, QStringView more) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateScrollBars();
    void showCaretLine();
    void copyAll() const;
    int rowsInSight() const;
    int lineWidth(QStringView text) const;
    static constexpr int margin = 2;

    // Every line but the last, back to back; starts_[i] is where line i begins.
    std::deque<char> done_;
    std::vector<quint32> starts_;
    QString last_;
    mutable QString earlier_;  // an earlier line, as its characters are read
    int widest_ = 0;
    int caretLine_ = -1;
    mutable QString advancesFor_;  // the font the advances were measured in
    mutable std::array<int, 128> advances_{};
    bool allSelected_ = false;
};
