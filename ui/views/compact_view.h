// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only memo for a text that only grows at its end, as the decimal
// receive view does: its lines live in a compact store, and only the lines in
// sight are drawn. It does not wrap; a wide line scrolls sideways. Dragging
// with the mouse selects characters, a double click a number, a triple click
// a line, Select All (Ctrl+A, or the context menu) everything; Copy (Ctrl+C)
// puts the selection on the clipboard, and under X the selection is offered
// for a middle click to paste. Whatever is written to the view ends the
// selection, as in any memo the terminal writes to. The context menu's
// "Hexadezimal" shows each byte as two hex digits instead, on the same lines.
#pragma once

#include "compact_lines.h"
#include "digit_glyphs.h"
#include "receive_view.h"
#include "timed_text.h"

#include <memory>
#include <utility>

// A place between two characters of the decimal view.
using CompactPlace = TextPosition;

class CompactView final : public ReceiveView {
    Q_OBJECT
public:
    // A view of bytes shared with others (the window's), or of its own.
    CompactView(ReceivedBytes& bytes, QWidget* parent);
    explicit CompactView(QWidget* parent);

    // The view's lines, for the receive poll to work on.
    CompactLines& lines() { return lines_; }
    const CompactLines& lines() const { return lines_; }

    // Empties the view; bytes shared with others are theirs to clear.
    void clear();
    QString toPlainText() const override;
    // How many characters the view holds, breaks not counted.
    qsizetype characterCount() const { return lines_.characters(); }

    // After a tick: shows the newest written line, scrolled to its end.
    void showNewest(int line);

    // Shows each byte as two hex digits ("0D 0A " for 13 10), or in decimal,
    // the default. The scroll position stays on its line; the selection
    // stays on its bytes, unless it ends inside a number.
    void setHex(bool hex);
    bool hex() const { return lines_.hex(); }

    Place placeAt(QPoint point) const;
    // Selects from anchor to extent and scrolls both into sight, the
    // anchor first (a match found).
    void select(Place anchor, Place extent);
    // Keeps room below the rows for the find bar; 0 gives it back.
    void setRoomBelow(int height) { setViewportMargins(0, 0, 0, height); }

signals:
    // The person chose the form in the context menu.
    void hexChosen(bool hex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;  // a line's tool tip: when it arrived

private:
    CompactView(ReceivedBytes* shared, QWidget* parent);
    void linesWritten(int, int newest) override { showNewest(newest); }
    int shownLines() const override { return lines_.lines(); }
    QString shownLine(int i) const override { return lines_.line(i); }
    QString textBetween(Place from, Place to) const override;
    SavedLines linesWithTimes() const override { return timedLines(lines_); }
    qreal rowHeight() const override { return fontMetrics().lineSpacing(); }
    void updateScrollBars() override;
    void fontChanged() override { measureAdvances(); }
    void addFormEntries(QMenu& menu) override;
    bool canSelectAll() const override { return characterCount() > 0; }
    void measureAdvances();
    int lineAt(int y) const;
    void extendTo(QPoint point);
    void selectNothing();
    static constexpr int margin = 2;

    std::unique_ptr<ReceivedBytes> ownBytes_;  // when the view keeps its own
    CompactLines lines_;
    DigitGlyphs glyphs_;
    bool pressed_ = false;  // the left button went down in the view
};
