#include "editor_lines.h"

#include <QTextBlock>

EditorLines::EditorLines(QPlainTextEdit* memo) : memo_(memo) {}

void EditorLines::takeMemoAsItIs() const
{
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

void EditorLines::replaceLine(int i, const QString& text)
{
    startOverlay();
    if (i < memoLines_) {
        Touched& line = touched(i);
        line.text.resize(0);
        line.text += text;
        line.written = true;
    } else {
        added_[i - memoLines_].assign(QStringView(text).utf16(), static_cast<size_t>(text.size()));
    }
    caretLine_ = i;
}

void EditorLines::appendBreak()
{
    startOverlay();
    added_.emplace_back();
    // Room for a whole received line, so that it grows without reallocating.
    added_.back().reserve(80);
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
    if (!added_.empty()) {
        QString text;
        size_t length = 0;
        for (const auto& line : added_)
            length += line.size() + 1;
        text.reserve(static_cast<qsizetype>(length));
        for (const auto& line : added_) {
            text += u'\n';
            text += QStringView(line);
        }
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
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
