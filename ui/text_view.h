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

#include "text_lines.h"
#include "text_metrics.h"
#include "text_undo.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>
#include <utility>
#include <vector>

class TextView final : public QAbstractScrollArea, private LinesListener {
    Q_OBJECT
public:
    TextView(const ReceivedBytes& received, QWidget* parent);

    // The view's lines, for the receive poll to work on.
    TextLines& lines() { return lines_; }
    const TextLines& lines() const { return lines_; }

    // Empties the view; the received bytes are to be cleared with it.
    void clear();
    void setPlainText(const QString& text);
    QString toPlainText() const { return lines_.text(); }

    TextPosition caret() const { return caret_; }
    TextPosition anchor() const { return anchor_; }
    void select(TextPosition anchor, TextPosition caret);
    bool hasSelection() const { return anchor_ != caret_; }
    QString selectedText() const;

    // Positions counted through the whole text, a break counting one.
    qsizetype offsetOf(TextPosition at) const;
    TextPosition positionAt(qsizetype offset) const;
    // Where a character stands in the viewport; empty when out of sight.
    QRect characterRect(TextPosition at) const;
    TextPosition positionAtPoint(QPoint point) const;
    void ensureVisible(TextPosition at);

    void copy() const;
    void cut();
    void paste(QClipboard::Mode from = QClipboard::Clipboard);
    void deleteSelection();
    void selectAll();
    // Replaces the selection by text, as typing does.
    void insert(const QString& text);
    // The person's edits since the last received byte that ended them.
    void undo();
    void redo();
    bool canUndo() const { return undo_.canUndo(); }
    bool canRedo() const { return undo_.canRedo(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Row {
        int line = 0;
        int row = 0;
        friend auto operator<=>(const Row&, const Row&) = default;
    };
    static constexpr int margin = 4;

    void showNewest(int first, int line);
    void linesWritten(int first, int newest) override { showNewest(first, newest); }
    void repaintSince(int first, Row oldTop, bool whole);
    void repaintAll();  // unless a tick draws only what it changed
    void startOver();
    void edited();
    void caretMoved(bool keepSelection);
    void tellCaret();  // to a screen reader
    void announceAdded(int first);
    void knowEnd();
    void offerSelection() const;
    void updateScrollBars();
    void setTop(Row top);
    qreal wrapWidth() const;
    int rowsInSight() const;
    const std::vector<qsizetype>& rowsOf(int line) const;
    int rowOf(TextPosition at) const;
    Row rowsBefore(Row from, int count) const;
    Row rowsAfter(Row from, int count) const;
    TextPosition inRow(Row row, qreal x) const;
    qreal xOf(TextPosition at) const;
    bool handleMovement(QKeyEvent* event);
    TextPosition moved(int key, Qt::KeyboardModifiers modifiers);
    bool handleDeletion(QKeyEvent* event);
    bool handleLineEndAlias(QKeyEvent* event);
    void edit(TextPosition from, TextPosition to, const QString& text, TextUndo::Kind kind);
    void replaced(TextPosition from, const QString& removed, bool told);
    void retraced(const TextUndo::Change& change);
    std::pair<TextPosition, TextPosition> wordAt(TextPosition at) const;
    std::pair<TextPosition, TextPosition> lineAt(TextPosition at) const;
    void restartBlink();
    void dragTo(QPoint point);
    void startDrag();
    bool stillDragged() const;
    void moveSelection(TextPosition at);

    TextLines lines_;
    TextMetrics metrics_;
    TextPosition caret_;
    TextPosition anchor_;
    Row top_;
    qreal desiredX_ = -1;  // the caret's x kept over rows of different widths
    bool dragging_ = false;
    // The word or line a double or triple click selected, while dragging on
    // selects whole ones.
    std::pair<TextPosition, TextPosition> picked_;
    bool pickedLines_ = false;
    QBasicTimer tripleClick_;  // after a double click, while a third click selects the line
    QPoint doubleClickPoint_;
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
