// SPDX-License-Identifier: GPL-3.0-or-later
// A memo as the window uses it: plain text, Enter a line break, Tab moving
// the focus on, a vertical scroll bar, long lines wrapped at the right edge.
#pragma once

#include <QPlainTextEdit>
#include <functional>

class QMenu;

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent);

    // The context menu's entries beyond the editing ones, added last.
    void setMoreEntries(std::function<void(QMenu&)> add) { moreEntries_ = std::move(add); }
    // A file dropped onto the memo goes to dropped, while accepting says
    // yes; other drops are the memo's as before.
    void setFileDrop(std::function<bool()> accepting, std::function<void(const QString&)> dropped);
    // The editing entries in German, with their keys, as the memo's menu has them.
    void addEditingEntries(QMenu& menu);

protected:
    // Qt 6.4 takes the first format of the clipboard's data without asking
    // whether there is one, so Ctrl+V with an empty clipboard (as under X
    // before anything was copied) would crash the program.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString droppedFile(const QMimeData* data) const;

    void keepTheLayoutsInUse();

    QList<int> keptLayouts_;  // paragraphs by number
    std::function<void(QMenu&)> moreEntries_;
    std::function<bool()> acceptingFiles_;
    std::function<void(const QString&)> fileDropped_;
};
