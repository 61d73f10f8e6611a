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
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &Memo::keepTheCaretsLayout);
}

// The caret's blink asks for the caret's place twice a second. A paragraph's
// layout is dropped after each paint unless kept, and laying out again a long
// pasted paragraph, character by character, would keep an idle window busy.
// Only the caret's paragraph is kept, so the memory stays that of one.
void Memo::keepTheCaretsLayout()
{
    const QTextBlock block = textCursor().block();
    if (block.blockNumber() != caretBlock_) {
        if (const QTextBlock left = document()->findBlockByNumber(caretBlock_); left.isValid())
            left.layout()->setCacheEnabled(false);
        caretBlock_ = block.blockNumber();
    }
    // Set each time: after Clear the same number names a new paragraph.
    block.layout()->setCacheEnabled(true);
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
