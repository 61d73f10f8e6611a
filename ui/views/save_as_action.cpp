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

QByteArray inShownCodePage(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(c == u'\n' ? '\n' : static_cast<char>(codeShownAs(c)));
    return bytes;
}

}  // namespace

bool saveViewText(const QString& path, const QString& text, QString& why)
{
    QSaveFile file(path);
    // Text mode writes the platform's own line break for each '\n'.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(inShownCodePage(text)) >= 0
        && file.commit())
        return true;
    why = QCoreApplication::translate("SaveAs", "%1 could not be saved: %2").arg(path, file.errorString());
    return false;
}

namespace {

void addSaveAction(QMenu& menu, QWidget* view, const QString& entry, std::function<QString()> text)
{
    const QString caption = QString(entry).remove(u'&');
    menu.addAction(entry, view, [view, caption, text = std::move(text)] {
        const QString path = QFileDialog::getSaveFileName(
            view, caption, QString(),
            QCoreApplication::translate("SaveAs", "Text files (*.txt);;All files (*)"));
        if (path.isEmpty())
            return;
        QString why;
        if (!saveViewText(path, text(), why))
            QMessageBox::warning(view, caption, why);
    });
}

}  // namespace

void addSaveAsAction(QMenu& menu, QWidget* view, std::function<QString()> viewText)
{
    menu.addSeparator();
    addSaveAction(menu, view, title(), std::move(viewText));
}

void addSaveWithTimesAction(QMenu& menu, QWidget* view, std::function<QString()> timedText)
{
    addSaveAction(menu, view, QCoreApplication::translate("SaveAs", "Save with Time&stamps…"),
                  std::move(timedText));
}
