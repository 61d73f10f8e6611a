#include "memo.h"

#include <QMimeData>

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
