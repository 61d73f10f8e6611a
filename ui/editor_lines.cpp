/*
 * Gathers writes to the lines of a QPlainTextEdit in an overlay and puts them into its document in
 * a single edit on flush(). The memo's block count, taken when the overlay begins, divides the
 * lines: those below it are copied one by one as they are touched, and those from it on lie end to
 * end in one string, with a list of where each starts. After the edit, flush() moves the caret to
 * the end of the line last written and empties the overlay.
 */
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
    // The block's text is copied on the first touch only; later calls must find what was written
    // since, not the document's older text.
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
        const auto k = static_cast<std::size_t>(i - memoLines_);
        const QStringView old = addedLine(i - memoLines_);
        const std::size_t start = added_[k];
        const auto grown = static_cast<std::ptrdiff_t>(text.size()) - old.size();
        addedText_.replace(start, static_cast<std::size_t>(old.size()), QStringView(text).utf16(),
                           static_cast<std::size_t>(text.size()));
        // Later lines move by the change in length: with starts 0, 3 and 6, growing the first line
        // from 3 to 5 characters gives 0, 5 and 8.
        for (std::size_t later = k + 1; later < added_.size(); ++later)
            added_[later] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(added_[later]) + grown);
    }
    caretLine_ = i;
}

void EditorLines::appendBreak()
{
    startOverlay();
    // The new line is empty and starts where the text ends. No break is stored; flush() puts one
    // before each added line.
    added_.push_back(addedText_.size());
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
        // A block's length counts its separator, so one less selects the text and leaves the break
        // in place.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(line.text);
    }
    if (!added_.empty()) {
        QString text;
        text.reserve(static_cast<qsizetype>(addedText_.size() + added_.size()));
        for (std::size_t k = 0; k < added_.size(); ++k) {
            text += u'\n';
            text += addedLine(static_cast<int>(k));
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
    addedText_.clear();
    caretLine_ = -1;
}
