// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_as_action.h"

#include "code_page.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

namespace {

// The entry's caption is the terminal's own, the same in every language, as
// the window's captions are.
QString title() { return QStringLiteral("Speichern unter…"); }

// The code each character the views show stands for.
unsigned char codeShownAs(QChar character)
{
    static const auto codes = [] {
        QHash<char16_t, unsigned char> made;
        const std::array<QChar, 256>& shown = codepage::shownCharacters();
        for (int code = 1; code < 256; ++code)
            made.insert(shown[code].unicode(), static_cast<unsigned char>(code));
        return made;
    }();
    return codes.value(character.unicode(), '?');
}

void appendInShownCodePage(QByteArray& bytes, const QString& text)
{
    for (QChar c : text)
        bytes.append(c == u'\n' ? '\n' : static_cast<char>(codeShownAs(c)));
}

// What is written at once: large enough for few calls, small beside a
// history of hundreds of MiB.
constexpr qsizetype piece = 1 << 20;

}  // namespace

bool saveViewText(const QString& path, const SavedLines& lines, QString& why)
{
    QSaveFile file(path);
    // Text mode writes the platform's own line break for each '\n'.
    bool fine = file.open(QIODevice::WriteOnly | QIODevice::Text);
    QByteArray bytes;
    bytes.reserve(piece + 4096);
    for (int i = 0; fine && i < lines.count; ++i) {
        if (i > 0)
            bytes.append('\n');
        appendInShownCodePage(bytes, lines.line(i));
        if (bytes.size() >= piece || i + 1 == lines.count) {
            fine = file.write(bytes) == bytes.size();
            bytes.truncate(0);
        }
    }
    if (fine && file.commit())
        return true;
    why = QCoreApplication::translate("SaveAs", "%1 could not be saved: %2").arg(path, file.errorString());
    return false;
}

bool saveViewText(const QString& path, const QString& text, QString& why)
{
    return saveViewText(path, SavedLines{1, [&text](int) { return text; }}, why);
}

namespace {

void addSaveAction(QMenu& menu, QWidget* view, const QString& entry, std::function<SavedLines()> lines)
{
    const QString caption = QString(entry).remove(u'&');
    menu.addAction(entry, view, [view, caption, lines = std::move(lines)] {
        const QString path = QFileDialog::getSaveFileName(
            view, caption, QString(),
            QCoreApplication::translate("SaveAs", "Text files (*.txt);;All files (*)"));
        if (path.isEmpty())
            return;
        QString why;
        if (!saveViewText(path, lines(), why))
            QMessageBox::warning(view, caption, why);
    });
}

}  // namespace

void addSaveAsAction(QMenu& menu, QWidget* view, std::function<SavedLines()> viewLines)
{
    menu.addSeparator();
    addSaveAction(menu, view, title(), std::move(viewLines));
}

void addSaveWithTimesAction(QMenu& menu, QWidget* view, std::function<SavedLines()> timedLines)
{
    addSaveAction(menu, view, QCoreApplication::translate("SaveAs", "Save with Time&stamps…"),
                  std::move(timedLines));
}
