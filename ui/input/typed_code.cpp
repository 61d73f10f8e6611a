// SPDX-License-Identifier: GPL-3.0-or-later
#include "typed_code.h"

#include "code_page.h"

namespace {

std::optional<unsigned char> codeInCodePage(QChar c)
{
    const unsigned char code = codepage::codeOf(c);
    if (code == '?' && c != u'?')
        return std::nullopt;
    return code;
}

}  // namespace

std::optional<unsigned char> typedCode(const QKeyEvent& key)
{
    // Settled by key before the modifiers are looked at, so Ctrl+Enter gives 13 as well, and Tab
    // and Delete give nothing whatever text they carry.
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return std::nullopt;
    default: break;
    }
    // Platforms disagree on the text of Ctrl+letter (X11 gives the control
    // code, others the letter), so the code comes from the key itself.
    const auto modifiers = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Control must be the only one of the three. Windows reports AltGr as Ctrl+Alt, and those
    // presses must reach the text below to type characters such as @. Shift is masked out and
    // changes nothing.
    if (modifiers == Qt::ControlModifier) {
        // Qt numbers the letter keys in order, so Ctrl+C gives 67 - 65 + 1 = 3.
        if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
            return static_cast<unsigned char>(key.key() - Qt::Key_A + 1);
        switch (key.key()) {
        case Qt::Key_BracketLeft: return 27;
        case Qt::Key_Backslash: return 28;
        case Qt::Key_BracketRight: return 29;
        default: break;
        }
    }
    const QString text = key.text();
    if (text.isEmpty())
        return std::nullopt;
    const QChar c = text[0];
    // Control codes come only from the keys handled above; one that arrives as text is dropped.
    if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
        return std::nullopt;
    return codeInCodePage(c);
}

QByteArray committedCodes(const QInputMethodEvent& input)
{
    QByteArray codes;
    for (const QChar c : input.commitString()) {
        if (const auto code = codeInCodePage(c))
            codes.append(static_cast<char>(*code));
    }
    return codes;
}
