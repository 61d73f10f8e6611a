// SPDX-License-Identifier: GPL-3.0-or-later
// Finding in the window's two receive views with the keys a person uses:
// which bytes each match selects and in what order F3 and Shift+F3 step
// through them, what a view that cannot be searched says, and a search long
// enough to be seen running, stopped by Esc or by Clear.
#include "compact_view.h"
#include "find_bar.h"
#include "text_view.h"
#include "view_find.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

class ViewFindTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stepsThroughTheMatches_data();
    void stepsThroughTheMatches();
    void ctrlFAndF3WorkFromTheView();
    void keysInTheFieldStayThere();
    void whatCannotBeSearchedIsSaid_data();
    void whatCannotBeSearchedIsSaid();
    void anEditedLineIsPassedOver();
    void aLongSearchShowsAndEscStopsIt();
    void clearStopsASearch();
};

namespace {

struct Opened {
    std::unique_ptr<TForm1> window;
    QAbstractScrollArea* view = nullptr;
    ViewFind* find = nullptr;
    FindBar* bar() const { return find->bar(); }
};

void receive(TForm1& window, const QByteArray& bytes)
{
    for (const char b : bytes)
        fake::library().received.push_back(static_cast<unsigned char>(b));
    window.Timer1Timer();
}

// A shown, active window that received bytes, with the find bar of one view
// open: "text" MemoTextIn, "decimal" or "hex" MemoBinIn.
Opened opened(const QString& view, const QByteArray& bytes)
{
    Opened made{freshWindow()};
    made.window->MemoBinIn->setHex(view == "hex");
    made.window->show();
    made.window->activateWindow();
    if (!QTest::qWaitForWindowActive(made.window.get()))
        qFatal("the window did not become active");
    receive(*made.window, bytes);
    made.view = view == "text" ? static_cast<QAbstractScrollArea*>(made.window->MemoTextIn)
                               : static_cast<QAbstractScrollArea*>(made.window->MemoBinIn);
    made.find = made.view->findChild<ViewFind*>();
    made.view->setFocus();
    QTest::keyClick(made.view, Qt::Key_F, Qt::ControlModifier);
    return made;
}

QString selected(const Opened& o)
{
    if (auto* text = qobject_cast<TextView*>(o.view))
        return text->selectedText();
    return static_cast<CompactView*>(o.view)->selectedText();
}

// Where the selection starts, as "line:column".
QString selectionStart(const Opened& o)
{
    if (auto* text = qobject_cast<TextView*>(o.view)) {
        const TextPosition at = std::min(text->anchor(), text->caret());
        return QStringLiteral("%1:%2").arg(at.line).arg(at.column);
    }
    const CompactPlace at = static_cast<CompactView*>(o.view)->selection().first;
    return QStringLiteral("%1:%2").arg(at.line).arg(at.column);
}

// The bar leaves the view a row in sight, also the small decimal view with
// the longest note shown.
bool keepsARow(const Opened& o)
{
    QTest::qWait(10);  // the bar laid out again for its note
    return o.view->viewport()->height() >= o.view->fontMetrics().lineSpacing();
}

}  // namespace

// The windows start in the decimal form, whatever an earlier run chose.
void ViewFindTest::initTestCase()
{
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
                  + "/telmur-terminal/view.conf");
}

void ViewFindTest::stepsThroughTheMatches_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matchCase");
    // Each step: the key ("F3", "S-F3", "Enter"), then the selection's start,
    // its text and the note ("" or "wrapped").
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("count");

    const QByteArray crlf = "\x71\x0a\x0d\x0a\x05\x0d\x0a";  // 113 10 13 10 5 13 10
    QTest::newRow("decimal: whole numbers, never 113 10")
        << "decimal" << crlf << "13 10" << false
        << QStringList{"Enter", "0:7", "13 10", "",     "F3",    "0:15", "13 10", "",    "F3",    "0:7",
                       "13 10", "w",   "S-F3",  "0:15", "13 10", "w",    "S-F3",  "0:7", "13 10", ""}
        << "2 Treffer";
    QTest::newRow("hex: two digits a byte, blanks optional")
        << "hex" << crlf << "0d0A" << false
        << QStringList{"Enter", "0:6", "0D 0A", "", "F3", "0:15", "0D 0A", "", "F3", "0:6", "0D 0A", "w"}
        << "2 Treffer";
    // 21 entries of 200 make a line; the match runs on into the next.
    QTest::newRow("decimal: across a line's end")
        << "decimal" << QByteArray(21, '\xc8') + "\x01"
        << "200 1" << false << QStringList{"Enter", "0:80", "200 \n1", ""} << "1 Treffer";
    QTest::newRow("text: case ignored, overlapping ones too")
        << "text" << QByteArray("aAa xä Ä") << "aa" << false
        << QStringList{"Enter", "0:0", "aA", "",  "F3",   "0:1", "Aa", "",
                       "F3",    "0:0", "aA", "w", "S-F3", "0:1", "Aa", "w"}
        << "2 Treffer";
    QTest::newRow("text: case kept, Windows-1252 letters")
        << "text" << QByteArray("\xe4\xc4 \xc4") << "Ä" << true
        << QStringList{"Enter", "0:1", "Ä", "", "F3", "0:3", "Ä", "", "F3", "0:1", "Ä", "w"} << "2 Treffer";
    // The box of a CR ends its line; LF shows nothing but lies between.
    QTest::newRow("text: a CR by its box, over line ends")
        << "text" << QByteArray("ab\r\ncd\r\n") << "␍" << false
        << QStringList{"Enter", "0:2", "␍", "", "F3", "1:2", "␍", "", "F3", "0:2", "␍", "w"} << "2 Treffer";
    QTest::newRow("text: at the first and the last byte")
        << "text" << QByteArray("xyzx") << "x" << false
        << QStringList{"S-F3", "0:3", "x", "w", "S-F3", "0:0", "x", ""} << "2 Treffer";
    QTest::newRow("text: none") << "text" << QByteArray("abc") << "abd" << false
                                << QStringList{"Enter", "", "", "kein Treffer"} << "kein Treffer";
}

void ViewFindTest::stepsThroughTheMatches()
{
    QFETCH(QString, view);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, steps);
    QFETCH(QString, count);
    Opened o = opened(view, bytes);
    if (auto* text = qobject_cast<TextView*>(o.view))
        text->select({0, 0}, {0, 0});  // from the start, not from the newest byte
    o.bar()->field()->setText(typed);
    o.bar()->caseBox()->setChecked(matchCase);
    for (qsizetype i = 0; i < steps.size(); i += 4) {
        const QString& key = steps[i];
        const Qt::KeyboardModifiers shift = key.startsWith("S-") ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyClick(o.bar()->field(), key.endsWith("F3") ? Qt::Key_F3 : Qt::Key_Return, shift);
        const QString step = QStringLiteral("step %1 (%2)").arg(i / 4 + 1).arg(key);
        if (steps[i + 3] == "kein Treffer") {
            QVERIFY2(selected(o).isEmpty(), qPrintable(step));
            QCOMPARE(o.bar()->countText(), steps[i + 3]);
            continue;
        }
        QVERIFY2(selectionStart(o) == steps[i + 1], qPrintable(step + ": at " + selectionStart(o)));
        QVERIFY2(selected(o) == steps[i + 2], qPrintable(step + ": " + selected(o)));
        QVERIFY2(o.bar()->noteText().isEmpty() == steps[i + 3].isEmpty(),
                 qPrintable(step + ": " + o.bar()->noteText()));
        QVERIFY2(keepsARow(o), qPrintable(step));
    }
    QCOMPARE(o.bar()->countText(), count);
}

// Ctrl+F opens the bar with the field focused; F3 and Shift+F3 in the view
// go on with its text; Esc in the view closes it and gives the rows back.
void ViewFindTest::ctrlFAndF3WorkFromTheView()
{
    Opened o = opened("decimal", "\x01\x02\x01\x02");
    QVERIFY(o.bar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), o.bar()->field());
    const int rows = o.view->viewport()->height();
    // At the lower edge, inside the frame, below the rows.
    QCOMPARE(o.bar()->geometry().bottom(), o.view->height() - 1 - o.view->frameWidth());
    QCOMPARE(o.bar()->geometry().top(), o.view->viewport()->geometry().bottom() + 1);
    QTest::keyClicks(o.bar()->field(), "1 2");
    QTest::keyClick(o.bar()->field(), Qt::Key_Escape);
    QVERIFY(!o.bar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), o.view);
    QVERIFY(o.view->viewport()->height() > rows);

    auto* view = static_cast<CompactView*>(o.view);
    QTest::keyClick(o.view, Qt::Key_F3);
    QVERIFY(o.bar()->isVisible());
    QCOMPARE(view->selection().first.column, 0);
    QTest::keyClick(o.view, Qt::Key_F3);
    QCOMPARE(view->selection().first.column, 4);
    QTest::keyClick(o.view, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(view->selection().first.column, 0);
    QCOMPARE(view->selectedText(), "1 2");
    QTest::keyClick(o.view, Qt::Key_Escape);
    QVERIFY(!o.bar()->isVisible());
    QCOMPARE(view->selectedText(), "1 2");  // to be copied
}

// The bar lies over the view, as its child: what the field does not take
// must not move the caret beneath.
void ViewFindTest::keysInTheFieldStayThere()
{
    Opened o = opened("text", "one\rtwo\rthree");
    auto* view = static_cast<TextView*>(o.view);
    view->select({1, 1}, {1, 1});
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
        QTest::keyClick(o.bar()->field(), key);
    QCOMPARE(view->caret(), (TextPosition{1, 1}));
    QCOMPARE(view->toPlainText(), "one␍\ntwo␍\nthree");
}

void ViewFindTest::whatCannotBeSearchedIsSaid_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty decimal view") << "decimal" << QByteArray() << "13"
                                        << "Die Ansicht ist leer: nichts zu durchsuchen";
    QTest::newRow("text view of codes 10 and 0 only") << "text" << QByteArray("\n\0\n", 3) << "a"
                                                      << "Die Ansicht ist leer: nichts zu durchsuchen";
    QTest::newRow("empty text") << "text" << QByteArray("abc") << ""
                                << "Bitte einen Suchtext eingeben";
    QTest::newRow("not a byte") << "decimal" << QByteArray("\x2c") << "13 300"
                                << "„300“ ist kein Byte";
    QTest::newRow("odd hex digits") << "hex" << QByteArray("\x0d") << "0D0"
                                    << "„0D0“ hat eine ungerade Anzahl Hex-Ziffern (zwei je Byte)";
}

void ViewFindTest::whatCannotBeSearchedIsSaid()
{
    QFETCH(QString, view);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    Opened o = opened(view, bytes);
    o.bar()->field()->setText(typed);
    const QString before = selected(o);
    QTest::keyClick(o.bar()->field(), Qt::Key_Return);
    QCOMPARE(o.bar()->noteText(), said);
    QVERIFY(keepsARow(o));
    QCOMPARE(o.bar()->countText(), QString());
    QCOMPARE(selected(o), before);
}

// A line the person typed into shows other text than it received.
void ViewFindTest::anEditedLineIsPassedOver()
{
    Opened o = opened("text", "one\rtwo\rone\r");
    auto* view = static_cast<TextView*>(o.view);
    view->select({0, 0}, {0, 0});
    view->insert("x");
    view->select({0, 0}, {0, 0});
    o.bar()->field()->setText("one");
    QTest::keyClick(o.bar()->field(), Qt::Key_Return);
    QTRY_COMPARE(view->anchor(), (TextPosition{2, 0}));
    QCOMPARE(view->caret(), (TextPosition{2, 3}));
    QTest::keyClick(o.bar()->field(), Qt::Key_F3);
    QTRY_VERIFY(!o.bar()->noteText().isEmpty());
    QCOMPARE(view->anchor(), (TextPosition{2, 0}));  // round, past the edited line
}

// Slices of 4 KiB through 1 MiB: the bar says it searches, and Esc stops
// the search with nothing selected, the bar still open.
void ViewFindTest::aLongSearchShowsAndEscStopsIt()
{
    Opened o = opened("text", QByteArray(1 << 20, 'a'));
    o.find->setSlice(4096);
    o.bar()->field()->setText("b");
    QTest::keyClick(o.bar()->field(), Qt::Key_Return);
    QCOMPARE(o.bar()->noteText(), "sucht…");
    QTest::keyClick(o.bar()->field(), Qt::Key_Escape);
    QCOMPARE(o.bar()->noteText(), "Suche abgebrochen");
    QVERIFY(o.bar()->isVisible());
    QTest::qWait(50);
    QCOMPARE(o.bar()->countText(), QString());

    QTest::keyClick(o.bar()->field(), Qt::Key_Return);
    QTRY_COMPARE(o.bar()->countText(), "kein Treffer");
}

// Clear empties the bytes a search reads: it stops first.
void ViewFindTest::clearStopsASearch()
{
    Opened o = opened("decimal", QByteArray(1 << 20, 'a'));
    o.find->setSlice(4096);
    o.bar()->field()->setText("98");
    QTest::keyClick(o.bar()->field(), Qt::Key_Return);
    QVERIFY(o.bar()->isSearching());
    o.window->ClearClick();
    QCOMPARE(o.bar()->noteText(), QString());
    QTest::qWait(50);
    receive(*o.window, "b");
    QTest::keyClick(o.bar()->field(), Qt::Key_Return);
    QCOMPARE(static_cast<CompactView*>(o.view)->selectedText(), "98");
    QCOMPARE(o.bar()->countText(), "1 Treffer");
    o.window->ClearClick();
    QCOMPARE(o.bar()->countText(), QString());  // a count of bytes no longer there
}

QTEST_MAIN(ViewFindTest)
#include "test_view_find.moc"
