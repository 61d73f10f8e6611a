// SPDX-License-Identifier: GPL-3.0-or-later
// What both receive views do alike: a memo over a store of lines that only
// the receive poll and the person write, drawn a row at a time. It keeps the
// selection (an anchor and a moving end, lines and columns in the form
// shown), copies it (Ctrl+C), offers it under X for a middle click to paste
// and selects everything (Ctrl+A); it picks a word (a number in the decimal
// view) by a double click and a line by a triple click, and dragging on from
// there picks whole ones. Its context menu is the view's editing entries,
// Select All, the view's own entries, then "Speichern unter…" for the whole
// text. The store tells it of each tick's lines; it tells a screen reader of
// what changed.
#pragma once

#include "memo_lines.h"
#include "saved_lines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPainter>
#include <utility>

class QMenu;

class ReceiveView : public QAbstractScrollArea, protected LinesListener {
    Q_OBJECT
public:
    using Place = TextPosition;

    bool hasSelection() const { return anchor_ != caret_; }
    QString selectedText() const;
    virtual QString toPlainText() const = 0;
    void copy() const;
    // As in Qt's own memos, selecting everything leaves the view where it is.
    void selectAll();

    // Tells a screen reader, when one listens, of text added or replaced
    // at an offset into the whole text (a break counting one), and where
    // the caret is.
    void tellInserted(qsizetype at, const QString& added);
    void tellReplaced(qsizetype at, const QString& removed, const QString& added);
    void tellCaretAt(qsizetype at);

    // Where the selection starts and ends; both {0, 0} when there is none.
    std::pair<Place, Place> selection() const { return std::minmax(anchor_, caret_); }

signals:
    // "Find…" in the context menu.
    void findRequested();

protected:
    explicit ReceiveView(QWidget* parent);

    // The lines in the form shown.
    virtual int shownLines() const = 0;
    virtual QString shownLine(int i) const = 0;
    virtual QString textBetween(Place from, Place to) const = 0;
    // Each line after the time it arrived, for "Save with Timestamps…".
    virtual SavedLines linesWithTimes() const = 0;
    Place endPlace() const;

    // The height of a row, and how many whole ones the viewport shows.
    virtual qreal rowHeight() const = 0;
    int rowsInSight() const;
    virtual void updateScrollBars() = 0;
    virtual void fontChanged() = 0;

    // The selection changed where it is drawn.
    virtual void selectionMoved() { viewport()->update(); }
    void offerSelection() const;
    // Draws a row's selected part again, as draw() draws the row, over its
    // highlight in band.
    template <typename Band, typename Draw>
    void paintSelected(QPainter& painter, const Band& band, Draw draw) const
    {
        painter.fillRect(band, palette().color(QPalette::Highlight));
        painter.save();
        painter.setClipRect(band);
        painter.setPen(palette().color(QPalette::HighlightedText));
        draw();
        painter.restore();
    }

    // The word at a place (on a blank, the one before it), and the line with
    // its break, as a double and a triple click pick them.
    std::pair<Place, Place> wordAt(Place at) const;
    std::pair<Place, Place> lineWithBreak(Place at) const;
    // A double click at point picked the word at; a press at point ends the
    // wait for a third click and says whether it was that third click.
    void pickWord(QPoint point, Place at);
    bool isTripleClick(QPoint point);
    void pickLine(Place at);
    // Dragging on: the moving end goes to at, over whole picked units.
    void extendPickedTo(Place at);

    // Keys that are not the view's common ones; true when handled.
    virtual bool handleKey(QKeyEvent*) { return false; }
    // The menu's entries before Select All (by default Copy), and after it.
    virtual void addEditEntries(QMenu& menu);
    virtual void addFormEntries(QMenu&) {}
    virtual bool canSelectAll() const { return true; }

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    Place anchor_;  // where the selection began
    Place caret_;   // where it ends, and where the text view's caret is
    // The word or line a double or triple click picked, while dragging on
    // selects whole ones.
    std::pair<Place, Place> picked_;
    bool pickedLines_ = false;

private:
    QBasicTimer tripleClick_;  // after a double click, while a third click selects the line
    QPoint doubleClickPoint_;
};
