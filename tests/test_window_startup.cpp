// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view.h"
#include "selector_input.h"
#include "text_view.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>

// Checks the window as built, before a port is opened, and the handlers that work on its own
// controls. Each test takes a fresh window over a fake library that records the calls it receives,
// so a test can also show that none was made. The placement and tab order tests read one table of
// the design and pair its rows with the window's controls by index, so both lists must keep the
// same order. Tests that depend on keyboard focus first show the window and wait until it is
// active.
class WindowStartupTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheDefaultSelectorsAndNothingPolled();
    void startsWithNoEntryPickedForBitsAndStop();
    void placesControlsAsDesigned_data();
    void placesControlsAsDesigned();
    void labelsLieBeneathAndTabOrderFollowsTheDesign();
    void focusStartsInThePortSelector();
    void memosBehaveAsDesigned();
    void typingIntoASelectorLeavesNoEntrySelected();
    void clearEmptiesTheFourMemosAndKeepsTheTypedNumber();
    void closingTheWindowCallsNoLibraryFunction();
};

void WindowStartupTest::startsWithTheDefaultSelectorsAndNothingPolled()
{
    auto form = freshWindow();
    QCOMPARE(form->windowTitle(), QString("TELMUR - TERMINAL  7 Bits, Parity: N, 2 Stop- Bits "));
    QCOMPARE(form->ComSel->text(), QString("2"));
    QCOMPARE(form->BaudSel->text(), QString("1200"));
    QCOMPARE(form->ParitySel->text(), QString("N"));
    QCOMPARE(form->BitsSel->text(), QString("7 "));
    QCOMPARE(form->StopSel->text(), QString("2"));
    QCOMPARE(form->PufferSel->text(), QString("10 "));
    QCOMPARE(form->Success->text(), QString::fromUtf8("nicht geöffnet"));
    for (QCheckBox* box :
         {form->DTRsel, form->RTSsel, form->TXDsel, form->CTSin, form->DSRin, form->RIin, form->DCDin})
        QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    // freshWindow sets the shared numbers to 0 before it builds the window, so the 2 comes from
    // the window's construction.
    QCOMPARE(ComNumber, 2);
    QCOMPARE(ByteEntry, 0);
    QVERIFY(!form->Timer1->isActive());
    QCOMPARE(form->Timer1->interval(), 100);
    // Building the window must not touch the library: nothing is opened or polled until the user
    // asks.
    QVERIFY(fake::library().calls.isEmpty());
}

void WindowStartupTest::startsWithNoEntryPickedForBitsAndStop()
{
    auto form = freshWindow();
    // Entries count from 0, so COM "2" is entry 1 and "1200" is entry 2.
    QCOMPARE(form->ComSel->selectedEntry(), 1);
    QCOMPARE(form->BaudSel->selectedEntry(), 2);
    QCOMPARE(form->ParitySel->selectedEntry(), 0);
    QCOMPARE(form->PufferSel->selectedEntry(), 1);
    // The Bits text "7 " ends in a blank and equals none of "5", "6", "7" and "8 ". Stop shows
    // "2", which is the text of entry 0, and still has no entry picked: matching text alone does
    // not make a selection.
    QCOMPARE(form->BitsSel->selectedEntry(), -1);
    QCOMPARE(form->StopSel->selectedEntry(), -1);
    QCOMPARE(form->BaudSel->count(), 9);
    QCOMPARE(form->BitsSel->itemText(3), QString("8 "));
}

namespace {

// The design of every control, in the order the window holds them. A label's
// size follows its caption; a control with no place in the tab order has -1.
struct Design {
    // Also names the data row, so a failure report tells which control is wrong.
    const char* name;
    // A class name as QObject::inherits takes it; a subclass passes too.
    const char* kind;
    // Left, top, width and height. Labels have 0 for width and height, which are not compared, and
    // the timer has an empty rectangle.
    QRect geometry;
    QString text;
    // Compared only for combo boxes and left empty for the other kinds.
    QStringList entries;
    int pixelSize;
    bool bold;
    // Position in the tab order, 0 to 21 without gaps or repeats. -1 also means that the control
    // must refuse focus.
    int tab;
};

// Built at the first call and kept, so references to its rows stay valid for the whole run. Row i
// describes element i of controlsOf; a control added, removed or moved here must be changed there
// at the same place, and the counts 39 and 22 in the tests adjusted.
const QList<Design>& design()
{
    static const QList<Design> table = {
        {"ComSel", "QComboBox", {64, 16, 57, 21}, "2", {"1", "2", "3", "4"}, 11, false, 0},
        {"BaudSel",
         "QComboBox",
         {64, 48, 57, 21},
         "1200",
         {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "115200"},
         11,
         false,
         1},
        {"ParitySel", "QComboBox", {64, 80, 57, 21}, "N", {"N", "O", "E", "M", "S"}, 11, false, 2},
        {"BitsSel", "QComboBox", {64, 112, 57, 21}, "7 ", {"5", "6", "7", "8 "}, 11, false, 3},
        {"StopSel", "QComboBox", {64, 144, 57, 21}, "2", {"2", "1"}, 11, false, 4},
        {"PufferSel", "QComboBox", {64, 176, 57, 21}, "10 ", {"1 ", "10 "}, 11, false, 5},
        {"Label1", "QLabel", {16, 16, 0, 0}, "COM", {}, 13, false, -1},
        {"Label2", "QLabel", {16, 48, 0, 0}, "Baud", {}, 13, false, -1},
        {"Label3", "QLabel", {16, 80, 0, 0}, "Parity", {}, 13, false, -1},
        {"Label4", "QLabel", {16, 112, 0, 0}, "Bits", {}, 13, false, -1},
        {"Label5", "QLabel", {16, 144, 0, 0}, "Stop", {}, 13, false, -1},
        {"Label6", "QLabel", {16, 176, 0, 0}, "Puffer", {}, 13, false, -1},
        {"Open", "QPushButton", {16, 216, 89, 25}, "Open", {}, 11, false, 6},
        {"Success", "QLabel", {40, 256, 0, 0}, "nicht geöffnet", {}, 11, false, -1},
        {"DTRsel", "QCheckBox", {8, 352, 57, 17}, "DTR", {}, 13, false, 7},
        {"RTSsel", "QCheckBox", {64, 352, 57, 17}, "RTS", {}, 13, false, 8},
        {"TXDsel", "QCheckBox", {120, 352, 57, 17}, "TXD", {}, 13, false, 9},
        {"MemoBinOut", "QPlainTextEdit", {136, 40, 73, 89}, "", {}, 11, true, 10},
        {"Timer1", "QTimer", {}, "", {}, 0, false, -1},
        {"MemoTextOut", "QPlainTextEdit", {128, 168, 193, 169}, "", {}, 11, true, 11},
        {"Label9", "QLabel", {280, 8, 0, 0}, "Bytes -->", {}, 11, true, -1},
        {"Label10", "QLabel", {136, 136, 0, 0}, "Text an TELMUR senden", {}, 11, true, -1},
        {"Label11", "QLabel", {288, 104, 0, 0}, "Text  -->", {}, 11, true, -1},
        {"MemoBinIn", "CompactView", {344, 8, 401, 65}, "", {}, 11, false, 12},
        {"MemoTextIn", "TextView", {344, 80, 401, 313}, "", {}, 11, true, 13},
        {"Clear", "QPushButton", {208, 344, 113, 33}, "Alle Memos löschen", {}, 11, false, 14},
        {"CTSin", "QCheckBox", {16, 400, 57, 17}, "CTS", {}, 13, false, 15},
        {"DSRin", "QCheckBox", {72, 400, 57, 17}, "DSR", {}, 13, false, 16},
        {"RIin", "QCheckBox", {128, 400, 57, 17}, "RI", {}, 13, false, 17},
        {"DCDin", "QCheckBox", {176, 400, 49, 17}, "DCD", {}, 13, false, 18},
        {"Close", "QPushButton", {16, 280, 89, 25}, "Close", {}, 11, false, 19},
        {"Label7", "QLabel", {136, 8, 0, 0}, "127  zum Start ", {}, 11, true, -1},
        {"Label12", "QLabel", {136, 24, 0, 0}, "des MONITORS", {}, 11, true, -1},
        {"Label13", "QLabel", {136, 152, 0, 0}, "(Gross- und Kleinbuchstaben)", {}, 11, true, -1},
        {"Label14", "QLabel", {264, 120, 0, 0}, "von TELMUR", {}, 11, true, -1},
        {"Label16", "QLabel", {256, 24, 0, 0}, "von TELMUR", {}, 11, true, -1},
        {"Button2", "QPushButton", {216, 96, 65, 25}, "RESET", {}, 11, true, 20},
        {"Label8", "QLabel", {216, 72, 0, 0}, "TELMUR", {}, 13, true, -1},
        {"Button3", "QPushButton", {216, 40, 81, 25}, "Monitor Start", {}, 11, true, 21},
    };
    return table;
}

// Lists the controls in the order of the rows in design(). The index is the sole link between the
// two, so two controls swapped here would be checked against each other's rows.
QList<QObject*> controlsOf(TForm1& f)
{
    return {f.ComSel,  f.BaudSel, f.ParitySel, f.BitsSel,    f.StopSel, f.PufferSel,   f.Label1,
            f.Label2,  f.Label3,  f.Label4,    f.Label5,     f.Label6,  f.Open,        f.Success,
            f.DTRsel,  f.RTSsel,  f.TXDsel,    f.MemoBinOut, f.Timer1,  f.MemoTextOut, f.Label9,
            f.Label10, f.Label11, f.MemoBinIn, f.MemoTextIn, f.Clear,   f.CTSin,       f.DSRin,
            f.RIin,    f.DCDin,   f.Close,     f.Label7,     f.Label12, f.Label13,     f.Label14,
            f.Label16, f.Button2, f.Label8,    f.Button3};
}

// Reads the visible text whatever the kind of control, by trying one cast after another.
// QAbstractButton covers push buttons and check boxes alike. The timer matches no cast and gives
// an empty string, which is what its row holds.
QString textOf(QObject* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QComboBox*>(control))
        return box->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* view = qobject_cast<CompactView*>(control))
        return view->toPlainText();
    if (auto* view = qobject_cast<TextView*>(control))
        return view->toPlainText();
    return {};
}

}  // namespace

// Makes one data row per control. The index alone is passed, since it picks both the design row
// and the control, and it is cast to int because the column's type must match exactly.
void WindowStartupTest::placesControlsAsDesigned_data()
{
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < design().size(); ++i)
        QTest::newRow(design()[i].name) << static_cast<int>(i);
}

void WindowStartupTest::placesControlsAsDesigned()
{
    QFETCH(int, index);
    const Design& d = design()[index];
    auto form = freshWindow();
    const QList<QObject*> controls = controlsOf(*form);
    // Checked before indexing, so that a control dropped from controlsOf fails here instead of
    // being read past the end of the list.
    QCOMPARE(controls.size(), 39);
    QObject* control = controls[index];
    // The selectors have members QComboBox lacks, such as selectedEntry, and pass as "QComboBox"
    // because inherits accepts subclasses.
    QVERIFY(control->inherits(d.kind));
    QCOMPARE(textOf(control), d.text);
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        QCOMPARE(entries, d.entries);
    }
    auto* widget = qobject_cast<QWidget*>(control);
    // The timer is the one control that is no widget. It has no geometry, font or focus, so its
    // own properties are checked and the rest is skipped.
    if (!widget) {
        QCOMPARE(form->Timer1->interval(), 100);
        QVERIFY(!form->Timer1->isActive());
        return;
    }
    if (qobject_cast<QLabel*>(widget)) {
        // For a row such as {16, 16, 0, 0} only the point 16, 16 counts. The size depends on the
        // font and the caption, so it is compared with the label's own size hint.
        QCOMPARE(widget->pos(), d.geometry.topLeft());
        QCOMPARE(widget->size(), widget->sizeHint());  // sized to its caption
    } else {
        QCOMPARE(widget->geometry(), d.geometry);
    }
    QCOMPARE(widget->font().pixelSize(), d.pixelSize);
    QCOMPARE(widget->font().bold(), d.bold);
    // Holds in both directions: a control without a tab position must refuse focus, and one with a
    // position must accept it.
    QCOMPARE(widget->focusPolicy() == Qt::NoFocus, d.tab < 0);
}

// The Tab key walks the controls in the design's tab order; labels lie
// beneath every other control.
void WindowStartupTest::labelsLieBeneathAndTabOrderFollowsTheDesign()
{
    auto form = freshWindow();
    const QObjectList children = form->children();
    // Qt paints sibling widgets in the order of the children list, later ones on top. Labels
    // therefore lie beneath when none follows the first widget that is not a label. Objects that
    // are no widgets, such as the timer, may stand anywhere.
    const auto firstNonLabel = std::find_if(children.begin(), children.end(), [](QObject* o) {
        return o->isWidgetType() && !qobject_cast<QLabel*>(o);
    });
    QVERIFY(std::all_of(firstNonLabel, children.end(), [](QObject* o) { return !qobject_cast<QLabel*>(o); }));

    // One slot for each tab position from 0 to 21. The table fills every slot, so no null pointer
    // is left for the walk below.
    QList<QWidget*> order(22);
    const QList<QObject*> controls = controlsOf(*form);
    for (qsizetype i = 0; i < design().size(); ++i) {
        if (design()[i].tab >= 0)
            order[design()[i].tab] = qobject_cast<QWidget*>(controls[i]);
    }
    form->show();
    form->activateWindow();
    // Without an active window focusWidget() returns null, and there would be nothing to send the
    // Tab key to.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // A control also counts as focused when a widget inside it holds the focus.
    auto holdsFocus = [](QWidget* control) {
        QWidget* focused = QApplication::focusWidget();
        return focused == control || control->isAncestorOf(focused);
    };
    QVERIFY(holdsFocus(order.first()));
    // Position 0 has the focus at the start, so the walk begins at 1 and each Tab must move
    // exactly one place. The key goes to whichever widget has the focus. Passing the two output
    // memos relies on their tabChangesFocus setting, because otherwise they would take the Tab as
    // text.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(holdsFocus(order[i]), qPrintable(QString("step %1").arg(i)));
    }
}

void WindowStartupTest::focusStartsInThePortSelector()
{
    auto form = freshWindow();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->ComSel);
    // The frame geometry includes whatever frame the window system adds, so this is the outer size
    // of the window.
    QCOMPARE(form->frameGeometry().size(), QSize(763, 493));
}

void WindowStartupTest::memosBehaveAsDesigned()
{
    auto form = freshWindow();
    for (QPlainTextEdit* memo : {form->MemoBinOut, form->MemoTextOut}) {
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Tab has to leave the memo; the walk through the tab order depends on it.
        QVERIFY(memo->tabChangesFocus());
        QVERIFY(!memo->isReadOnly());
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    QCOMPARE(form->MemoTextIn->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->MemoBinIn->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void WindowStartupTest::typingIntoASelectorLeavesNoEntrySelected()
{
    auto form = freshWindow();
    form->show();
    // The key lands behind the existing "1200" and makes "12000", which is no entry, so the
    // selection drops to -1.
    QTest::keyClicks(form->BaudSel->lineEdit(), "0");
    QCOMPARE(form->BaudSel->text(), QString("12000"));
    QCOMPARE(form->BaudSel->selectedEntry(), -1);
    // By default an editable combo box adds its text as a new entry on Return. The count staying
    // at 9 shows that this does not happen here.
    QTest::keyClick(form->BaudSel->lineEdit(), Qt::Key_Return);
    QCOMPARE(form->BaudSel->count(), 9);
    QCOMPARE(form->BaudSel->text(), QString("12000"));

    // The Stop entries are "2" and "1" in this order, so entry 1 is the text "1".
    pickEntry(form->StopSel, 1);
    QCOMPARE(form->StopSel->selectedEntry(), 1);
    QCOMPARE(form->StopSel->text(), QString("1"));
}

void WindowStartupTest::clearEmptiesTheFourMemosAndKeepsTheTypedNumber()
{
    auto form = freshWindow();
    form->MemoBinOut->setPlainText("12");
    form->MemoTextOut->setPlainText("abc");
    form->MemoTextIn->setPlainText("x\ny");
    // Both input views get two lines, 0 and 1, and BinLine and TextLine are set to 1, the last
    // line, as if bytes had already arrived.
    form->MemoBinIn->lines().writeLine(0, "65 ");
    form->MemoBinIn->lines().addEmptyLine();
    BinLine = 1;
    TextLine = 1;
    ByteEntry = 12;
    form->ClearClick();
    QVERIFY(form->MemoBinOut->toPlainText().isEmpty());
    QVERIFY(form->MemoTextOut->toPlainText().isEmpty());
    QVERIFY(form->MemoTextIn->toPlainText().isEmpty());
    QVERIFY(form->MemoBinIn->toPlainText().isEmpty());
    // The line numbers must go back to 0 together with the views, or they would point at a line
    // that no longer exists.
    QCOMPARE(BinLine, 0);
    QCOMPARE(TextLine, 0);
    // The number survives although the memo that showed its digits is now empty.
    QCOMPARE(ByteEntry, 12);
    QVERIFY(fake::library().calls.isEmpty());
}

// The window has no close handler: the port is left to the library, even
// while open and polling.
void WindowStartupTest::closingTheWindowCallsNoLibraryFunction()
{
    auto form = freshWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->OpenClick();
    // Drops the calls made by opening, so that only those made from here on are counted.
    fake::library().calls.clear();
    QVERIFY(form->close());
    form.reset();
    // The polling interval is 100 ms, so a timer that outlived the window would tick twice in this
    // time and leave its calls in the record.
    QTest::qWait(250);  // ticks that fell due
    QCOMPARE(fake::library().calls, QStringList());
}

QTEST_MAIN(WindowStartupTest)
#include "test_window_startup.moc"
