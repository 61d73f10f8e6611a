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

QStringView EditorLines::storedLine(int i) const
{
    startOverlay();
    return i < memoLines_ ? QStringView(touched(i).text) : QStringView(added_[i - memoLines_]);
}

void EditorLines::replaceLine(int i, const QString& text)
{
    startOverlay();
    QString& line = i < memoLines_ ? touched(i).text : added_[i - memoLines_];
    line.resize(0);
    line += text;
    if (i < memoLines_)
        touched(i).written = true;
    caretLine_ = i;
}

bool EditorLines::appendInPlace(int i, QStringView more)
{
    startOverlay();
    if (i < memoLines_)
        return false;
    added_[i - memoLines_] += more;
    caretLine_ = i;
    return true;
}

void EditorLines::appendBreak()
{
    startOverlay();
    added_.append(QString());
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
