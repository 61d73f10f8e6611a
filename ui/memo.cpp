// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include <QMimeData>
#include <QTextBlock>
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

bool holdsSomething(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}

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
