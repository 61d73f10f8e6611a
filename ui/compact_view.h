// A read-only memo for a text that only grows at its end, as the decimal
// receive view does: its lines live in a compact store, and only the lines in
// sight are drawn. It does not wrap; a wide line scrolls sideways. Select All
// (Ctrl+A, or the context menu) and Copy (Ctrl+C) give the whole text to the
// clipboard.
#pragma once

#include "compact_lines.h"

#include <QAbstractScrollArea>

class CompactView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CompactView(QWidget* parent);

    // The view's lines, for the receive poll to work on.
    CompactLines& lines() { return lines_; }

    void clear();
    QString toPlainText() const;
    // How many characters the view holds, breaks not counted.
    qsizetype characterCount() const { return lines_.characters(); }

    // After a tick: shows the newest written line, scrolled to its end.
    void showNewest(int line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void measureAdvances();
    void updateScrollBars();
    void copyAll() const;
    int rowsInSight() const;
    static constexpr int margin = 2;

    CompactLines lines_{*this};
    bool allSelected_ = false;
};
