// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own words in each language it has a catalogue for, and in
// English where it has none: the context menus of all four memos, entry by
// entry, with the captions and status texts the same in every language.
#include "Telmur_trm5.h"
#include "compact_view.h"
#include "text_view.h"
#include "translations.h"
#include "window_fixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>

namespace {

// The entries a right click on widget offers, mnemonics and keys left out.
QStringList menuEntries(QAbstractScrollArea* widget)
{
    QStringList entries;
    // The timer is set before the menu opens, because it has to fire while sendEvent below is
    // still waiting on the open menu. The lambda writes to a local list by reference, so it must
    // have run before this function returns.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Inside the lambda a failure leaves only the lambda: the list stays empty and the
        // function still returns it.
        QVERIFY(menu);
        // The key follows a tab in an action's text and the mnemonic is marked by &, so
        // "&Undo\tCtrl+Z" would be listed as "Undo".
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text().section(u'\t', 0, 0).remove(u'&');
        // Closing the menu lets the waiting sendEvent return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            widget->viewport()->mapToGlobal(QPoint(5, 5)));
    // A scroll area gets its mouse and menu events through the viewport, so the event goes there,
    // with the position in the viewport's own coordinates.
    QApplication::sendEvent(widget->viewport(), &event);
    return entries;
}

}  // namespace

// Each row installs its own Translations and then builds a new window, so no row depends on the
// words of the one before.
class WindowLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void memoMenusSpeakTheLanguage_data();
    void memoMenusSpeakTheLanguage();
    void captionsAndStatusStayInEveryLanguage_data();
    void captionsAndStatusStayInEveryLanguage();
};

void WindowLanguageTest::memoMenusSpeakTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    // 0 MemoTextOut, 1 MemoBinOut, 2 MemoTextIn, 3 MemoBinIn
    QTest::addColumn<int>("memo");
    QTest::addColumn<QStringList>("entries");
    // The editing entries come first in three of the four menus; MemoBinIn offers only copying and
    // selecting out of them.
    const QStringList germanEditing{"Rückgängig", "Wiederherstellen", "Ausschneiden",   "Kopieren",
                                    "Einfügen",   "Löschen",          "Alles auswählen"};
    const QStringList englishEditing{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The C locale names no language, so it stands for the case without a catalogue and must give
    // the same entries as English.
    const QLocale c(QLocale::C);
    QTest::newRow("de MemoTextOut") << german << 0 << germanEditing + QStringList{"Datei senden…"};
    QTest::newRow("de MemoBinOut") << german << 1 << germanEditing + QStringList{"Zahlen aus Datei senden…"};
    QTest::newRow("de MemoTextIn") << german << 2
                                   << germanEditing
                                          + QStringList{"Suchen…", "Speichern unter…",
                                                        "Speichern mit Zeitstempeln…"};
    QTest::newRow("de MemoBinIn") << german << 3
                                  << QStringList{"Kopieren",         "Alles auswählen",
                                                 "Suchen…",          "Hexadezimal",
                                                 "Speichern unter…", "Speichern mit Zeitstempeln…"};
    for (const auto& [name, locale] : {std::pair{"en", english}, std::pair{"C", c}}) {
        QTest::addRow("%s MemoTextOut", name) << locale << 0 << englishEditing + QStringList{"Send File…"};
        QTest::addRow("%s MemoBinOut", name)
            << locale << 1 << englishEditing + QStringList{"Send Numbers from File…"};
        // "Speichern unter…" is expected in German under each locale in this table, while the
        // entries around it change.
        QTest::addRow("%s MemoTextIn", name)
            << locale << 2
            << englishEditing + QStringList{"Find…", "Speichern unter…", "Save with Timestamps…"};
        QTest::addRow("%s MemoBinIn", name)
            << locale << 3 << QStringList{"Copy",        "Select All",       "Find…",
                                          "Hexadecimal", "Speichern unter…", "Save with Timestamps…"};
    }
}

void WindowLanguageTest::memoMenusSpeakTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(int, memo);
    QFETCH(QStringList, entries);
    Translations translations(locale);
    // Installed before the window is built, so that texts set while building it are translated
    // too. Being declared first, translations also outlives the window.
    translations.install();
    const std::unique_ptr<TForm1> window = freshWindow();
    // The order must match the memo numbers in the table, or a row would check another memo's
    // menu.
    const std::array<QAbstractScrollArea*, 4> memos{window->MemoTextOut, window->MemoBinOut,
                                                    window->MemoTextIn, window->MemoBinIn};
    // at throws if a row names a memo beyond 3, instead of reading past the array.
    QCOMPARE(menuEntries(memos.at(static_cast<std::size_t>(memo))), entries);
}

void WindowLanguageTest::captionsAndStatusStayInEveryLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    // Both rows are held to the same literal texts, so a caption that followed the locale would
    // fail in at least one of them.
    QTest::newRow("de") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void WindowLanguageTest::captionsAndStatusStayInEveryLanguage()
{
    QFETCH(QLocale, locale);
    Translations translations(locale);
    translations.install();
    const std::unique_ptr<TForm1> window = freshWindow();
    QCOMPARE(window->Success->text(), QString::fromUtf8("nicht geöffnet"));
    QCOMPARE(window->Clear->text(), QString::fromUtf8("Alle Memos löschen"));
    QCOMPARE(window->Open->text(), "Open");
    // Nothing was opened before, and the status must still change from "nicht geöffnet" to
    // "geschlossen".
    window->CloseClick();
    QCOMPARE(window->Success->text(), "geschlossen");
}

QTEST_MAIN(WindowLanguageTest)
#include "test_window_language.moc"
