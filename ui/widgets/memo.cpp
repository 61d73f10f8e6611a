// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include "view_menu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTimer>
#include <QTextLayout>

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &Memo::keepTheLayoutsInUse);
}

// The caret's blink asks for the caret's place twice a second and paints
// its line, and a paint draws every paragraph it touches. A paragraph's
// layout is dropped after each use unless kept, and laying out again a long
// pasted paragraph, character by character, would keep an idle window busy.
// The layouts of the caret's paragraph and of the paragraphs in sight are
// kept, so the memory stays that of a few.
void Memo::keepTheLayoutsInUse()
{
    QList<int> inUse = {textCursor().blockNumber()};
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(offset).top() > viewport()->height())
            break;
        inUse << block.blockNumber();
    }
    for (const int number : std::as_const(keptLayouts_)) {
        const QTextBlock left = document()->findBlockByNumber(number);
        if (left.isValid() && !inUse.contains(number))
            left.layout()->setCacheEnabled(false);
    }
    // Set each time: after Clear the same number names a new paragraph.
    for (const int number : std::as_const(inUse))
        document()->findBlockByNumber(number).layout()->setCacheEnabled(true);
    keptLayouts_ = inUse;
}

void Memo::paintEvent(QPaintEvent* event)
{
    keepTheLayoutsInUse();
    QPlainTextEdit::paintEvent(event);
}

namespace {

bool holdsSomething(const QMimeData* source) { return source && !source->formats().isEmpty(); }

}  // namespace

bool Memo::canInsertFromMimeData(const QMimeData* source) const
{
    return holdsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void Memo::insertFromMimeData(const QMimeData* source)
{
    if (holdsSomething(source))
        QPlainTextEdit::insertFromMimeData(source);
}

void Memo::addEditingEntries(QMenu& menu)
{
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    viewmenu::add(menu, viewmenu::undo(), QKeySequence::Undo, editable && document()->isUndoAvailable(),
                  [this] { undo(); });
    viewmenu::add(menu, viewmenu::redo(), QKeySequence::Redo, editable && document()->isRedoAvailable(),
                  [this] { redo(); });
    menu.addSeparator();
    viewmenu::add(menu, viewmenu::cut(), QKeySequence::Cut, editable && selected, [this] { cut(); });
    viewmenu::add(menu, viewmenu::copy(), QKeySequence::Copy, selected, [this] { copy(); });
    viewmenu::add(menu, viewmenu::paste(), QKeySequence::Paste, editable && canPaste(), [this] { paste(); });
    viewmenu::add(menu, viewmenu::remove(), {}, editable && selected,
                  [this] { textCursor().removeSelectedText(); });
    menu.addSeparator();
    viewmenu::add(menu, viewmenu::selectAll(), QKeySequence::SelectAll, !document()->isEmpty(),
                  [this] { selectAll(); });
}

void Memo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    addEditingEntries(menu);
    if (moreEntries_) {
        menu.addSeparator();
        moreEntries_(menu);
    }
    menu.exec(event->globalPos());
}

void Memo::setFileDrop(std::function<bool()> accepting, std::function<void(const QString&)> dropped)
{
    acceptingFiles_ = std::move(accepting);
    fileDropped_ = std::move(dropped);
}

// One local file, as a file manager drags it.
QString Memo::droppedFile(const QMimeData* data) const
{
    if (!fileDropped_ || !data || !data->hasUrls() || data->urls().size() != 1
        || !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile();
}

void Memo::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData()).isEmpty())
        return QPlainTextEdit::dragEnterEvent(event);
    // A file while no file can be sent is refused, rather than pasted as its name.
    if (acceptingFiles_ && acceptingFiles_())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Memo::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedFile(event->mimeData()).isEmpty())
        return QPlainTextEdit::dragMoveEvent(event);
    if (acceptingFiles_ && acceptingFiles_())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Memo::dropEvent(QDropEvent* event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty())
        return QPlainTextEdit::dropEvent(event);
    event->acceptProposedAction();
    // After the drop has ended: the file manager waits for its answer.
    if (acceptingFiles_ && acceptingFiles_())
        QTimer::singleShot(0, this, [this, file] { fileDropped_(file); });
}
