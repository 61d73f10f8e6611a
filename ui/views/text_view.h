// SPDX-License-Identifier: GPL-3.0-or-later
// The text receive view: an editable memo over the compact store of its
// lines. Long lines wrap at the right edge; only the rows in sight are laid
// out and drawn, so a huge text costs what is on screen. The vertical scroll
// bar counts lines. It edits as Qt's own text fields do: the caret steps by
// characters as a reader sees them and by words, a click places it, dragging,
// Shift with the movement keys, a double click (a word), a triple click (a
// line) and Select All select, a selection can be dragged elsewhere (with
// Ctrl: copied); Undo, Redo, Cut, Copy, Paste and Delete work by key and
// context menu, and under X a middle click pastes the selection; Enter is a
// line break, Tab moves the focus on, Ctrl+Up and Ctrl+Down scroll a row.
// A screen reader reads the text and is told what each tick adds.
#pragma once

#include "receive_view.h"
#include "timed_text.h"
#include "text_lines.h"
#include "text_metrics.h"
#include "text_undo.h"

#include <QBasicTimer>
#include <QClipboard>
#include <utility>
#include <vector>

class TextView final : public ReceiveView {
    Q_OBJECT
public:
    TextView(const ReceivedBytes& received, QWidget* parent);

    // The view's lines, for the receive poll to work on.
    TextLines& lines() { return lines_; }
    const TextLines& lines() const { return lines_; }

    // Empties the view; the received bytes are to be cleared with it.
    void clear();
    void setPlainText(const QString& text);
    QString toPlainText() const override { return lines_.text(); }

    TextPosition caret() const { return caret_; }
    TextPosition anchor() const { return anchor_; }
    void select(TextPosition anchor, TextPosition caret);

    // Positions counted through the whole text, a break counting one.
    qsizetype offsetOf(TextPosition at) const;
    TextPosition positionAt(qsizetype offset) const;
    // Where a character stands in the viewport; empty when out of sight.
    QRect characterRect(TextPosition at) const;
    TextPosition positionAtPoint(QPoint point) const;
    void ensureVisible(TextPosition at);
    // Keeps room below the rows for the find bar; 0 gives it back.
    void setRoomBelow(int height) { setViewportMargins(0, 0, 0, height); }

    void cut();
    void paste(QClipboard::Mode from = QClipboard::Clipboard);
    void deleteSelection();
    // Replaces the selection by text, as typing does.
    void insert(const QString& text);
    // The person's edits since the last received byte that ended them.
    void undo();
    void redo();
    bool canUndo() const { return undo_.canUndo(); }
    bool canRedo() const { return undo_.canRedo(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;  // a line's tool tip: when it arrived

private:
    struct Row {
        int line = 0;
        int row = 0;
        friend auto operator<=>(const Row&, const Row&) = default;
    };
    static constexpr int margin = 4;
    // Above the first row and below the last, where Qt's fields keep it: the
    // pages count it to turn as theirs do.
    static constexpr int documentMargin = 4;

    void showNewest(int first, int line);
    void linesWritten(int first, int newest) override { showNewest(first, newest); }
    int shownLines() const override { return lines_.lines(); }
    QString shownLine(int i) const override { return lines_.line(i); }
    QString textBetween(Place from, Place to) const override { return lines_.text(from, to); }
    SavedLines linesWithTimes() const override { return timedLines(lines_); }
    qreal rowHeight() const override { return metrics_.lineSpacing(); }
    void updateScrollBars() override;
    void fontChanged() override;
    void selectionMoved() override;
    bool handleKey(QKeyEvent* event) override;
    void addEditEntries(QMenu& menu) override;
    bool canSelectAll() const override { return lines_.lines() > 1 || lines_.lineLength(0) > 0; }
    void repaintSince(int first, Row oldTop, bool whole);
    void repaintAll();  // unless a tick draws only what it changed
    void startOver();
    void edited();
    void caretMoved(bool keepSelection);
    void tellCaret();  // to a screen reader
    void announceAdded(int first);
    void knowEnd();
    void setTop(Row top);
    qreal wrapWidth() const;
    const std::vector<qsizetype>& rowsOf(int line) const;
    int rowOf(TextPosition at) const;
    Row rowsBefore(Row from, int count) const;
    Row rowsAfter(Row from, int count) const;
    Row lastPage() const;  // its top row, where the scroll bar stops
    TextPosition inRow(Row row, qreal x) const;
    qreal xOf(TextPosition at) const;
    bool handleMovement(QKeyEvent* event);
    TextPosition moved(int key, Qt::KeyboardModifiers modifiers);
    TextPosition paged(bool down);
    bool handleDeletion(QKeyEvent* event);
    bool handleLineEndAlias(QKeyEvent* event);
    void edit(TextPosition from, TextPosition to, const QString& text, TextUndo::Kind kind);
    void replaced(TextPosition from, const QString& removed, bool told);
    void retraced(const TextUndo::Change& change);
    void restartBlink();
    void dragTo(QPoint point);
    void startDrag();
    bool stillDragged() const;
    void moveSelection(TextPosition at);

    TextLines lines_;
    TextMetrics metrics_;
    Row top_;
    qreal desiredX_ = -1;  // the caret's x kept over rows of different widths
    // The caret's height on the screen, kept while the caret stays where the
    // last page put it.
    TextPosition pagedCaret_{-1, 0};
    qreal pagedY_ = 0;
    bool dragging_ = false;
    QPoint pressPoint_;
    bool mightDrag_ = false;                         // pressed inside the selection: a move may drag it
    std::pair<TextPosition, TextPosition> dragged_;  // the selection being dragged away
    TextPosition dropAt_{-1, 0};                     // where a drag over the view would drop
    TextUndo undo_;
    bool caretShown_ = false;
    QString preedit_;
    // The end of the text as a screen reader was last told it.
    int knownLines_ = 1;
    qsizetype knownLastLength_ = 0;
    qsizetype knownEnd_ = 0;
    QBasicTimer blink_;
    QBasicTimer dragScroll_;  // while a drag holds the pointer above or below the view
    QPoint dragPoint_;
    bool scrolling_ = false;
    bool holdUpdates_ = false;
    // One line's rows, laid out last.
    mutable int rowsLine_ = -1;
    mutable qreal rowsWidth_ = -1;
    mutable std::vector<qsizetype> rows_;
};
