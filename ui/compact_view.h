// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only memo for a text that only grows at its end, as the decimal
// receive view does: its lines live in a compact store, and only the lines in
// sight are drawn. It does not wrap; a wide line scrolls sideways. Dragging
// with the mouse selects whole lines, Select All (Ctrl+A, or the context
// menu) all of them; Copy (Ctrl+C) puts the selected lines on the clipboard.
// Whatever is written to the view ends the selection, as in any memo the
// terminal writes to.
#pragma once

#include "compact_lines.h"
#include "digit_glyphs.h"

#include <QAbstractScrollArea>
#include <memory>
#include <utility>

class CompactView final : public QAbstractScrollArea, private LinesListener {
    Q_OBJECT
public:
    // A view of bytes shared with others (the window's), or of its own.
    CompactView(ReceivedBytes& bytes, QWidget* parent);
    explicit CompactView(QWidget* parent);

    // The view's lines, for the receive poll to work on.
    CompactLines& lines() { return lines_; }

    // Empties the view; bytes shared with others are theirs to clear.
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
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CompactView(ReceivedBytes* shared, QWidget* parent);
    void linesWritten(int, int newest) override { showNewest(newest); }
    void measureAdvances();
    void updateScrollBars();
    int lineAt(int y) const;
    std::pair<int, int> selection() const;  // first and last selected line
    void selectAll();
    void selectNothing();
    void copySelection() const;
    int rowsInSight() const;
    static constexpr int margin = 2;

    std::unique_ptr<ReceivedBytes> ownBytes_;  // when the view keeps its own
    CompactLines lines_;
    DigitGlyphs glyphs_;
    int anchor_ = -1;       // where the selection began, -1 for none
    int extent_ = -1;       // where it ends
    int pressedLine_ = -1;  // the line the left button went down on
};
