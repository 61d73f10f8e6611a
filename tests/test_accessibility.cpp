// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets from the window: the decimal view as text,
// its new numbers as they arrive, and the status reason from the keyboard.
#include "compact_view.h"
#include "compact_view_accessible.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWhatsThis>

namespace {

void receive(TForm1& form, std::initializer_list<int> bytes)
{
    fake::library().received.insert(fake::library().received.end(), bytes);
    form.Timer1Timer();
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void decimalViewReadsAsText();
    void newNumbersAreTrackedWhereTheyArrive();
    void statusReasonComesWithShiftF1();
};

void AccessibilityTest::decimalViewReadsAsText()
{
    auto form = freshWindow();
    receive(*form, {72, 73, 13, 10});
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(form->MemoBinIn);
    QVERIFY(view);
    QCOMPARE(view->text(QAccessible::Name), QString("Empfangene Bytes dezimal"));
    QCOMPARE(view->role(), QAccessible::EditableText);
    QVERIFY(view->state().readOnly && view->state().multiLine);
    QAccessibleTextInterface* text = view->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, -1), QString("72 73 13 10 "));
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(3, 5), QString("73"));
    QCOMPARE(text->text(9, 100), QString("10 "));
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end).trimmed(),
             QString("73"));
    QCOMPARE(start, 3);
}

void AccessibilityTest::newNumbersAreTrackedWhereTheyArrive()
{
    auto form = freshWindow();
    const MemoLines& lines = form->MemoBinIn->lines();
    NewTextTracker tracker;
    const auto looked = [&](std::initializer_list<int> bytes) {
        receive(*form, bytes);
        return tracker.look(lines);
    };
    NewTextTracker::Change change = looked({1, 2});
    QCOMPARE(change.position, 0);
    QCOMPARE(change.added, QString("1 2 "));
    // The twentieth 200 takes the line past 80 characters and ends it.
    change = looked({200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
                     200, 200, 200, 200, 200, 200, 200, 200, 200, 200});
    QCOMPARE(change.position, 4);
    QCOMPARE(change.added, QString("200 ").repeated(20) + "\n200 ");
    // Unheard for a tick, the next look takes what is there as known.
    tracker.lapse();
    QVERIFY(!looked({7}).any());
    change = looked({8});
    QCOMPARE(change.position, 4 + 80 + 1 + 4 + 2);
    QCOMPARE(change.added, QString("8 "));
    QCOMPARE(form->MemoBinIn->toPlainText(), "1 2 " + QString("200 ").repeated(20) + "\n200 7 8 ");
    QVERIFY(!looked({}).any());

    form->ClearClick();
    change = looked({});
    QVERIFY(change.emptied);
    QVERIFY(change.added.isEmpty());
    change = looked({9});
    QCOMPARE(change.position, 0);
    QCOMPARE(change.added, QString("9 "));
}

void AccessibilityTest::statusReasonComesWithShiftF1()
{
    auto form = freshWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    fake::library().word =
        "COM2 = /dev/ttyUSB0: permission denied. Add your user to the dialout group";
    fake::library().openResult = 0;
    form->OpenClick();
    QCOMPARE(form->Success->toolTip(), QString::fromStdString(fake::library().word));
    form->Open->setFocus();
    QTest::keyClick(form->Open, Qt::Key_F1, Qt::ShiftModifier);
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat")
            shown = w;
    QVERIFY2(shown, "no What's This text after Shift+F1");
    QCOMPARE(form->whatsThis(), form->Success->toolTip());
    QWhatsThis::hideText();
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
