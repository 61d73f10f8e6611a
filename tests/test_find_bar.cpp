// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar as a person uses it: keys in its field ask for the next or
// previous match, what cannot be searched is said in the bar, Esc stops a
// running search and then closes the bar.
#include "find_bar.h"
#include "find_field_menu.h"
#include "window_language.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Drives a find bar by sending keys to its field and its check box, then checks the signals it
// emits and the texts it shows. Each test builds its own bar, so nothing carries over between
// them. A search leaves the bar as a signal whose first argument is the pattern in bytes and whose
// second is the case flag. Results come back through calls on the bar, which the tests make
// themselves in place of a view. Notes and menu entries are compared word for word in German.
class FindBarTest : public QObject {
    Q_OBJECT
private slots:
    void keysAskForMatches_data();
    void keysAskForMatches();
    void caseMattersOnlyForText();
    void refusesWhatCannotBeSearched();
    void showsWhatWasFound();
    void escapeStopsThenCloses();
    void menuInsertsControlCodes();
};

void FindBarTest::keysAskForMatches_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("next");

    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    // A keypad Enter arrives with its own modifier set, so a check for no modifiers at all would
    // miss it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
}

void FindBarTest::keysAskForMatches()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, next);
    FindBar bar;
    bar.open();
    QSignalSpy nexts(&bar, &FindBar::findNext);
    QSignalSpy previouses(&bar, &FindBar::findPrevious);
    QTest::keyClicks(bar.field(), "Gr");
    bar.field()->insert(u"üße␍"_qs);  // as pasted: keyClicks types ASCII only
    QTest::keyClick(bar.field(), Qt::Key(key), modifiers);
    // A reference, not a copy: the spy goes on recording, and the second key below is counted in
    // it too.
    QSignalSpy& asked = next ? nexts : previouses;
    // The sum over both spies also catches a key that is handled twice or that asks in both
    // directions.
    QCOMPARE(nexts.size() + previouses.size(), 1);
    QCOMPARE(asked.size(), 1);
    // The literal is split before the e because e is a hex digit and would be read as part of the
    // escape. The umlaut becomes FC, the sharp s DF and the CR box byte 13.
    QCOMPARE(asked[0][0].toByteArray(), QByteArray("Gr\xfc\xdf"
                                                   "e\r"));
    QCOMPARE(asked[0][1].toBool(), false);

    // From the check box as well: the bar, not the field, owns the keys.
    bar.caseBox()->setChecked(true);
    QTest::keyClick(bar.caseBox(), Qt::Key(key), modifiers);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1][1].toBool(), true);
}

void FindBarTest::caseMattersOnlyForText()
{
    FindBar bar;
    bar.setForm(FindForm::Decimal);
    QVERIFY(!bar.caseBox()->isEnabled());
    // The bar is never shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the box itself was hidden.
    QVERIFY(bar.caseBox()->isHidden());
    QSignalSpy nexts(&bar, &FindBar::findNext);
    QTest::keyClicks(bar.field(), "13 10");
    QTest::keyClick(bar.field(), Qt::Key_Return);
    QCOMPARE(nexts.size(), 1);
    QCOMPARE(nexts[0][0].toByteArray(), QByteArray("\r\n"));
    // The box was not touched, yet the flag is true: number forms ask for exact bytes. Ignoring
    // case would let 65 match 97 as well.
    QCOMPARE(nexts[0][1].toBool(), true);

    bar.setForm(FindForm::Hex);
    bar.field()->setText("0D0A");
    QTest::keyClick(bar.field(), Qt::Key_F3);
    QCOMPARE(nexts.size(), 2);
    QCOMPARE(nexts[1][0].toByteArray(), QByteArray("\r\n"));

    bar.setForm(FindForm::Text);
    QVERIFY(bar.caseBox()->isEnabled());
    QVERIFY(!bar.caseBox()->isHidden());
}

void FindBarTest::refusesWhatCannotBeSearched()
{
    FindBar bar;
    bool empty = true;
    // The lambda holds a reference, so the change to the variable further down reaches the bar
    // without setting the callback again.
    bar.setViewIsEmpty([&empty] { return empty; });
    bar.setForm(FindForm::Decimal);
    QSignalSpy nexts(&bar, &FindBar::findNext);
    // 300 is no byte either, so the note checked below shows that the empty view is reported
    // before the text is read.
    QTest::keyClicks(bar.field(), "300");
    QTest::keyClick(bar.field(), Qt::Key_Return);
    QCOMPARE(bar.noteText(), "Die Ansicht ist leer: nichts zu durchsuchen");

    empty = false;
    // The text is unchanged since the last key; the new note shows that the view is asked again at
    // each search, backwards too.
    QTest::keyClick(bar.field(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(bar.noteText(), u"„300“ ist kein Byte"_qs);
    bar.field()->clear();
    QTest::keyClick(bar.field(), Qt::Key_Return);
    QCOMPARE(bar.noteText(), "Bitte einen Suchtext eingeben");
    QCOMPARE(nexts.size(), 0);

    // Typing on forgets the message that was about the text before.
    QTest::keyClicks(bar.field(), "1");
    QCOMPARE(bar.noteText(), "");
}

void FindBarTest::showsWhatWasFound()
{
    FindBar bar;
    bar.showCount(3);
    QCOMPARE(bar.countText(), "3 Treffer");
    // The first argument says that the search wrapped, the second that it ran forwards. Without a
    // wrap the note is cleared, whatever it said before.
    bar.showFound(true, true);
    QCOMPARE(bar.noteText(), "Am Ende angekommen, von vorn gesucht");
    bar.showFound(true, false);
    QCOMPARE(bar.noteText(), "Am Anfang angekommen, von hinten gesucht");
    bar.showFound(false, true);
    QCOMPARE(bar.noteText(), "");
    bar.showNotFound();
    QCOMPARE(bar.countText(), "kein Treffer");
    bar.showCount(1);
    QCOMPARE(bar.countText(), "1 Treffer");

    // A count was for the text and case rule it was made with.
    bar.caseBox()->toggle();
    QCOMPARE(bar.countText(), "");
}

void FindBarTest::escapeStopsThenCloses()
{
    QWidget view;
    // On the heap because the view, as its parent, deletes it.
    auto* bar = new FindBar(&view);
    // A child counts as visible only while its parent is shown, and the visibility checks below
    // rely on that.
    view.show();
    bar->open();
    QSignalSpy stops(bar, &FindBar::stopRequested);
    QSignalSpy closes(bar, &FindBar::closed);
    bar->setSearching(true);
    QCOMPARE(bar->noteText(), "sucht…");

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(closes.size(), 0);
    // Nobody called setSearching(false): the bar leaves the searching state by itself on Esc, and
    // so the next Esc closes it.
    QVERIFY(!bar->isSearching());
    QCOMPARE(bar->noteText(), "Suche abgebrochen");
    QVERIFY(bar->isVisible());

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(closes.size(), 1);
    QVERIFY(!bar->isVisible());
}

// No key types a control code into the field: its menu offers each one as
// the view draws it, in German like the views' menus.
void FindBarTest::menuInsertsControlCodes()
{
    FindBar bar;
    QSignalSpy nexts(&bar, &FindBar::findNext);
    bar.field()->setText("OK");
    QMenu menu;
    fillFindFieldMenu(menu, *bar.field(), true);
    QStringList entries;
    // Separators have no text and give the empty entries. Whatever follows a tab is the shortcut,
    // which is cut off before comparing.
    for (QAction* action : menu.actions())
        entries << action->text().section(u'\t', 0, 0);
    QCOMPARE(entries,
             (QStringList{"&Rückgängig", "Wieder&herstellen", "", "&Ausschneiden", "&Kopieren", "Einf&ügen",
                          "&Löschen", "", "Alles aus&wählen", "", "&Steuerzeichen einfügen"}));
    const QList<QAction*> codes = menu.actions().last()->menu()->actions();
    // Codes 1 to 31 and 127 make 32; code 0 is not offered.
    QCOMPARE(codes.size(), 32);
    QCOMPARE(codes.first()->text(), u"␁  SOH (1)"_qs);
    QCOMPARE(codes.last()->text(), u"␡  DEL (127)"_qs);
    const auto cr =
        std::find_if(codes.begin(), codes.end(), [](QAction* a) { return a->text() == u"␍  CR (13)"_qs; });
    QVERIFY(cr != codes.end());
    (*cr)->trigger();
    // setText() leaves the cursor at the end, so the box lands after OK.
    QCOMPARE(bar.field()->text(), u"OK␍"_qs);
    QTest::keyClick(bar.field(), Qt::Key_Return);
    QCOMPARE(nexts.size(), 1);
    QCOMPARE(nexts[0][0].toByteArray(), QByteArray("OK\r"));

    QMenu numbers;
    // With false the submenu is left out together with its separator, and the menu ends at the
    // entry for selecting all.
    fillFindFieldMenu(numbers, *bar.field(), false);
    QCOMPARE(numbers.actions().last()->text().section(u'\t', 0, 0), "Alles aus&wählen");
}

QTEST_MAIN(FindBarTest)
#include "test_find_bar.moc"
