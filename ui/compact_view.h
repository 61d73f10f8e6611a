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

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <memory>
#include <utility>

// A place between two characters of the decimal view.
struct CompactPlace {
    int line = 0;
    qsizetype column = 0;
    friend auto operator<=>(const CompactPlace&, const CompactPlace&) = default;
};

class CompactView final : public QAbstractScrollArea, private LinesListener {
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
    QString toPlainText() const;
    // How many characters the view holds, breaks not counted.
    qsizetype characterCount() const { return lines_.characters(); }

    // After a tick: shows the newest written line, scrolled to its end.
    void showNewest(int line);

    // Shows each byte as two hex digits ("0D 0A " for 13 10), or in decimal,
    // the default. The scroll position stays on its line; the selection
    // stays on its bytes, unless it ends inside a number.
    void setHex(bool hex);
    bool hex() const { return lines_.hex(); }

    using Place = CompactPlace;
    bool hasSelection() const { return anchor_ != extent_; }
    QString selectedText() const;
    Place placeAt(QPoint point) const;

signals:
    // The person chose the form in the context menu.
    void hexChosen(bool hex);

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
    void timerEvent(QTimerEvent* event) override;

private:
    CompactView(ReceivedBytes* shared, QWidget* parent);
    void linesWritten(int, int newest) override { showNewest(newest); }
    void measureAdvances();
    void updateScrollBars();
    int lineAt(int y) const;
    std::pair<Place, Place> selection() const { return std::minmax(anchor_, extent_); }
    std::pair<Place, Place> numberAt(Place at) const;
    std::pair<Place, Place> lineWithBreak(Place at) const;
    void extendTo(QPoint point);
    void selectAll();
    void selectNothing();
    void copySelection() const;
    void offerSelection() const;
    int rowsInSight() const;
    static constexpr int margin = 2;

    std::unique_ptr<ReceivedBytes> ownBytes_;  // when the view keeps its own
    CompactLines lines_;
    DigitGlyphs glyphs_;
    Place anchor_;          // where the selection began
    Place extent_;          // where it ends
    bool pressed_ = false;  // the left button went down in the view
    // The number or line a double or triple click picked: dragging on from
    // there selects whole ones.
    std::pair<Place, Place> picked_;
    bool pickedLines_ = false;
    QBasicTimer tripleClick_;
    QPoint doubleClickPoint_;
};
