#include "editor_lines.h"

#include <QTextBlock>

EditorLines::EditorLines(QPlainTextEdit* memo) : memo_(memo) {}

void EditorLines::startOverlay() const
{
    if (overlay_)
        return;
    overlay_ = true;
    memoLines_ = memo_->document()->blockCount();
}

EditorLines::Touched& EditorLines::touched(int i) const
{
    auto found = touched_.find(i);
    if (found == touched_.end())
        found = touched_.emplace(i, Touched{memo_->document()->findBlockByNumber(i).text()}).first;
    return found->second;
}

int EditorLines::storedLines() const
{
    startOverlay();
    return memoLines_ + static_cast<int>(added_.size());
}

QString EditorLines::storedLine(int i) const
{
    startOverlay();
    return i < memoLines_ ? touched(i).text : added_[i - memoLines_];
}

void EditorLines::replaceLine(int i, const QString& text)
{
    startOverlay();
    if (i < memoLines_) {
        Touched& line = touched(i);
        line.text = text;
        line.written = true;
    } else {
        added_[i - memoLines_] = text;
    }
    caretLine_ = i;
}

void EditorLines::appendBreak()
{
    startOverlay();
    added_.append(QString());
    caretLine_ = storedLines() - 1;
}

void EditorLines::flush()
{
    if (!overlay_)
        return;
    QTextDocument* document = memo_->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const auto& [i, line] : touched_) {
        if (!line.written)
            continue;
        const QTextBlock block = document->findBlockByNumber(i);
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(line.text);
    }
    if (!added_.isEmpty()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u'\n' + added_.join(u'\n'));
    }
    cursor.endEditBlock();

    if (caretLine_ >= 0) {
        const QTextBlock block = document->findBlockByNumber(caretLine_);
        QTextCursor caret(block);
        caret.setPosition(block.position() + block.length() - 1);
        memo_->setTextCursor(caret);
        memo_->ensureCursorVisible();
    }
    overlay_ = false;
    touched_.clear();
    added_.clear();
    caretLine_ = -1;
}
