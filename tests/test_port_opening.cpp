// SPDX-License-Identifier: GPL-3.0-or-later
#include "selector_input.h"
#include "window_fixture.h"

#include <cstring>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QWheelEvent>
#include <QLabel>
#include <QTimer>

// The tests drive the window against the fake library and read three things: the log of library
// calls, the status text and the state of the controls. Some call OpenClick() or Timer1Timer()
// directly, and the ones about focus and typing show the window and use real mouse and key events.
class PortOpeningTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheModeStringOfTheSelectors_data();
    void opensWithTheModeStringOfTheSelectors();
    void stopBitsFallBackToTheFirstEntryUnlessOnePicked_data();
    void stopBitsFallBackToTheFirstEntryUnlessOnePicked();
    void stopBitsTakeAnEntryPickedFromTheList_data();
    void stopBitsTakeAnEntryPickedFromTheList();
    void setsTheCheckedLinesThenTheTimeout_data();
    void setsTheCheckedLinesThenTheTimeout();
    void failedOpenShowsErrorAndStillPolls();
    void openWhilePollingKeepsTheTimerRunning();
    void closeClosesAndStopsPollingAndKeepsTheBoxes();
    void statusToolTipCarriesTheLibrarysWord();
    void portThatGoesAwayShowsErrorUntilItIsBack();
};

void PortOpeningTest::opensWithTheModeStringOfTheSelectors_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("comNumber");

    // A null QString leaves the selector alone, while "" is empty but not null and so is typed in
    // as an empty text. The two must stay apart: a null port opens COM2, an empty one COM0.
    const QString as = QString();  // as the window starts
    QTest::newRow("start-up settings") << as << as << as << "COM2:1200,N,7 ,2"
                                       << "COM2 geöffnet" << 2;
    // Port numbers are taken modulo 8 here: 9 is 8 + 1 and gives 1, 12 is 8 + 4 and gives 4, and
    // -1 is -8 + 7 and gives 7.
    QTest::newRow("9 wraps to 1") << "9" << as << as << "COM1:1200,N,7 ,2"
                                  << "COM1 geöffnet" << 1;
    QTest::newRow("12 gives 4") << "12" << as << as << "COM4:1200,N,7 ,2"
                                << "COM4 geöffnet" << 4;
    // A leading letter is not read as a hex digit, so the 3 behind it is lost. The x in the row
    // below does mark hex.
    QTest::newRow("letter gives 0") << "A3" << as << as << "COM0:1200,N,7 ,2"
                                    << "COM0 geöffnet" << 0;
    QTest::newRow("x3 is hex 3") << "x3" << as << as << "COM3:1200,N,7 ,2"
                                 << "COM3 geöffnet" << 3;
    QTest::newRow("-1 gives 7") << "-1" << as << as << "COM7:1200,N,7 ,2"
                                << "COM7 geöffnet" << 7;
    // One trailing blank changes the result from 7 to 1, so the port text must reach the
    // conversion untrimmed.
    QTest::newRow("-1 and blank gives 1") << "-1 " << as << as << "COM1:1200,N,7 ,2"
                                          << "COM1 geöffnet" << 1;
    QTest::newRow("empty port gives 0") << "" << as << as << "COM0:1200,N,7 ,2"
                                        << "COM0 geöffnet" << 0;
    QTest::newRow("empty baud") << as << "" << as << "COM2:,N,7 ,2"
                                << "COM2 geöffnet" << 2;
    // Baud and parity go into the mode string as typed, with blanks before and after them, and no
    // check against the entries.
    QTest::newRow("blanks kept") << as << " 9600 "
                                 << "e "
                                 << "COM2: 9600 ,e ,7 ,2"
                                 << "COM2 geöffnet" << 2;
    QTest::newRow("code page text") << as << as << "ö"
                                    << "COM2:1200,ö,7 ,2"
                                    << "COM2 geöffnet" << 2;
}

void PortOpeningTest::opensWithTheModeStringOfTheSelectors()
{
    QFETCH(QString, port);
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, mode);
    QFETCH(QString, status);
    QFETCH(int, comNumber);
    auto form = freshWindow();
    if (!port.isNull())
        typeInto(form->ComSel, port);
    if (!baud.isNull())
        typeInto(form->BaudSel, baud);
    if (!parity.isNull())
        typeInto(form->ParitySel, parity);
    form->OpenClick();
    // value(0) gives an empty string if nothing was logged, so a missing OPENCOM fails the
    // comparison instead of reading past the list.
    QCOMPARE(fake::callsWithoutPolling().value(0), "OPENCOM(" + mode + ")");
    QCOMPARE(form->Success->text(), status);
    QCOMPARE(ComNumber, comNumber);
    // This is the same 2 that the other tests see in TIMEOUTS(2), and no row changes it.
    QCOMPARE(TimeoutValue, 2);
}

void PortOpeningTest::stopBitsFallBackToTheFirstEntryUnlessOnePicked_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::newRow("left with Tab") << "Tab";
    // This row has no key of its own below: the click on Open is what takes the focus from the
    // box.
    QTest::newRow("left by clicking Open") << "click";
    QTest::newRow("Enter in the box") << "Enter";
}

// A typed text that equals an entry is still typed, not picked: the field is
// "2" and the box shows "2", on every try.
void PortOpeningTest::stopBitsFallBackToTheFirstEntryUnlessOnePicked()
{
    QFETCH(QString, leaving);
    auto form = freshWindow();
    form->show();
    // Focus changes reach the box only in an active window, and leaving the box is what this test
    // is about.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The second round shows that the fallback of the first leaves nothing behind that would let a
    // typed "1" count.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        typeInto(form->StopSel, "1");
        if (leaving == "Tab")
            QTest::keyClick(form->StopSel, Qt::Key_Tab);
        else if (leaving == "Enter")
            QTest::keyClick(form->StopSel, Qt::Key_Return);
        QTest::mouseClick(form->Open, Qt::LeftButton);
        // The log is not cleared between the rounds, so round 1 reads the OPENCOM at index 0 and
        // round 2 the one at index 1.
        QCOMPARE(fake::callsWithoutPolling().filter("OPENCOM").value(attempt - 1),
                 QString("OPENCOM(COM2:1200,N,7 ,2)"));
        QCOMPARE(form->StopSel->text(), QString("2"));
    }
}

void PortOpeningTest::stopBitsTakeAnEntryPickedFromTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picking");
    QTest::newRow("a click in the opened list") << "7"
                                                << "list";
    // The text is "1" before and after the pick, so comparing texts can't tell that the user
    // picked. The pick itself has to be noticed.
    QTest::newRow("the typed text picked from the list") << "1"
                                                         << "list";
    QTest::newRow("arrow key") << "7"
                               << "Down";
    QTest::newRow("wheel") << "7"
                           << "wheel";
}

void PortOpeningTest::stopBitsTakeAnEntryPickedFromTheList()
{
    QFETCH(QString, typed);
    QFETCH(QString, picking);
    auto form = freshWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    typeInto(form->StopSel, typed);  // typed first: the pick still counts
    if (picking == "list") {
        pickEntry(form->StopSel, 1);
    } else if (picking == "Down") {
        form->StopSel->setFocus();
        QTest::keyClick(form->StopSel, Qt::Key_Down);
        QTest::keyClick(form->StopSel, Qt::Key_Down);
    } else {
        // An angle of -120 is one notch towards the user. Sent straight to the box, the event
        // doesn't depend on where the mouse pointer is.
        QWheelEvent down(QPointF(10, 10), form->StopSel->mapToGlobal(QPointF(10, 10)), {}, {0, -120},
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->StopSel, &down);
        QApplication::sendEvent(form->StopSel, &down);
    }
    QCOMPARE(form->StopSel->text(), QString("1"));
    // Picking in another selector must not undo the stop bits picked before. The entry for the
    // data bits has a trailing blank, which stays in the mode string as "8 ".
    pickEntry(form->BitsSel, 3);
    QTest::mouseClick(form->Open, Qt::LeftButton);
    QCOMPARE(fake::callsWithoutPolling().value(0), QString("OPENCOM(COM2:1200,N,8 ,1)"));
    QCOMPARE(form->StopSel->text(), QString("1"));
}

void PortOpeningTest::setsTheCheckedLinesThenTheTimeout_data()
{
    QTest::addColumn<bool>("dtr");
    QTest::addColumn<bool>("rts");
    QTest::addColumn<bool>("txd");
    QTest::addColumn<QStringList>("lineCalls");
    // An unchecked box gives no call at all, not one with 0. The calls come in the order DTR, RTS,
    // TXD.
    QTest::newRow("none checked") << false << false << false << QStringList{};
    QTest::newRow("only RTS") << false << true << false << QStringList{"RTS(1)"};
    QTest::newRow("DTR and TXD") << true << false << true << QStringList{"DTR(1)", "TXD(1)"};
    QTest::newRow("all three") << true << true << true << QStringList{"DTR(1)", "RTS(1)", "TXD(1)"};
}

void PortOpeningTest::setsTheCheckedLinesThenTheTimeout()
{
    QFETCH(bool, dtr);
    QFETCH(bool, rts);
    QFETCH(bool, txd);
    QFETCH(QStringList, lineCalls);
    auto form = freshWindow();
    // setChecked() is not a user action and logs nothing. Otherwise these lines would add calls
    // ahead of OPENCOM and break the exact list.
    form->DTRsel->setChecked(dtr);
    form->RTSsel->setChecked(rts);
    form->TXDsel->setChecked(txd);
    form->OpenClick();
    // The whole log is compared, outcome queries included: they come after OPENCOM and before the
    // lines. The test runs no event loop after OpenClick(), so no timer tick can add entries.
    const QStringList expected =
        QStringList{"OPENCOM(COM2:1200,N,7 ,2)", "COMOUTCOME(0)", "COMOUTCOME(2)", "COMOUTCOME(3)"}
        + lineCalls + QStringList{"TIMEOUTS(2)"};
    QCOMPARE(fake::library().calls, expected);
    QVERIFY(form->Timer1->isActive());
}

void PortOpeningTest::failedOpenShowsErrorAndStillPolls()
{
    auto form = freshWindow();
    fake::library().openResult = 0;
    form->DTRsel->setChecked(true);
    form->OpenClick();
    QCOMPARE(form->Success->text(), QString("COM Error"));
    // A failed open doesn't cut the sequence short: the checked line and the timeout are still
    // set.
    QCOMPARE(fake::callsWithoutPolling(),
             (QStringList{"OPENCOM(COM2:1200,N,7 ,2)", "DTR(1)", "TIMEOUTS(2)"}));
    QVERIFY(form->Timer1->isActive());

    fake::library().calls.clear();
    // Called directly, this is exactly one poll, with no waiting for the timer. It finds nothing
    // that would replace the error text.
    form->Timer1Timer();
    QCOMPARE(fake::library().calls, (QStringList{"INBUFFER()", "CTS()", "DSR()", "RI()", "DCD()",
                                                 "COMOUTCOME(0)", "COMOUTCOME(2)", "COMOUTCOME(3)"}));
    QCOMPARE(form->Success->text(), QString("COM Error"));

    // A negative result counts as a failure just as 0 does.
    fake::library().openResult = -5;
    form->OpenClick();
    QCOMPARE(form->Success->text(), QString("COM Error"));
}

void PortOpeningTest::openWhilePollingKeepsTheTimerRunning()
{
    auto form = freshWindow();
    form->OpenClick();
    // qSleep() blocks without handling events, so no tick can fire and the remaining time just
    // runs down. With qWait() a tick could start a new period and spoil the comparison.
    QTest::qSleep(50);
    const int untilTick = form->Timer1->remainingTime();
    QVERIFY(untilTick < 100);
    form->OpenClick();
    // A restarted timer would be a whole period from its next tick again.
    QVERIFY(form->Timer1->remainingTime() <= untilTick);
    // The second open does reach the library. Only the timer is left as it was.
    QCOMPARE(fake::callsWithoutPolling().filter("OPENCOM").size(), 2);
}

void PortOpeningTest::closeClosesAndStopsPollingAndKeepsTheBoxes()
{
    auto form = freshWindow();
    form->CloseClick();  // never opened: still the whole sequence
    QCOMPARE(fake::callsWithoutPolling(), QStringList{"CLOSECOM()"});
    QCOMPARE(form->Success->text(), QString("geschlossen"));

    form->DTRsel->setChecked(true);
    // This box is set by hand to see that closing leaves the last shown input as it is, like the
    // output boxes.
    form->CTSin->setChecked(true);
    form->OpenClick();
    // Without this the calls of the open would stand before CLOSECOM.
    fake::library().calls.clear();
    form->CloseClick();
    QCOMPARE(fake::callsWithoutPolling(), QStringList{"CLOSECOM()"});
    QVERIFY(!form->Timer1->isActive());
    QVERIFY(form->DTRsel->isChecked());
    QVERIFY(form->CTSin->isChecked());
}

// Worded by the window from the library's outcome, here in English.
void PortOpeningTest::statusToolTipCarriesTheLibrarysWord()
{
    auto form = freshWindow();
    fake::library().openResult = 0;
    // The outcome must be in place before OpenClick(), since the tooltip is checked right after
    // it. Port number, path and group all end up in the text, the path and the group twice each.
    fake::library().failure = fake::outcome(COM_PERMISSION, 2, "/dev/ttyUSB0");
    std::strcpy(fake::library().failure.group, "dialout");
    form->OpenClick();
    QCOMPARE(
        form->Success->toolTip(),
        QString("COM2 = /dev/ttyUSB0: permission denied: it belongs to the group dialout, which this login "
                "is not in. Add your user to it (sudo usermod -aG dialout $USER) and log in again. Check "
                "with: ls -l /dev/ttyUSB0"));
}

void PortOpeningTest::portThatGoesAwayShowsErrorUntilItIsBack()
{
    auto form = freshWindow();
    form->OpenClick();
    QCOMPARE(form->Success->text(), QString("COM2 geöffnet"));
    ComOutcome lost = fake::outcome(COM_WENT_AWAY, 2, "/dev/ttyUSB0");
    // The code says what happened and the cause why: the cause becomes the words in brackets, "the
    // device hung up".
    lost.cause = COM_HUNG_UP;
    // From here on a query about the port gets this outcome, so the next poll sees the loss
    // without a failed open.
    fake::library().outcomes[COM_ABOUT_PORT] = lost;
    form->Timer1Timer();
    QCOMPARE(form->Success->text(), QString("COM Error"));
    QCOMPARE(form->Success->toolTip(),
             QString("COM2 = /dev/ttyUSB0 went away (the device hung up). Plug it "
                     "back in: the port reopens by itself with the same settings."));
    fake::library().outcomes[COM_ABOUT_PORT] = fake::outcome(COM_OPEN, 2, "/dev/ttyUSB0");
    // One poll is enough to bring back the status text, with no second OpenClick().
    form->Timer1Timer();
    QCOMPARE(form->Success->text(), QString("COM2 geöffnet"));
}

QTEST_MAIN(PortOpeningTest)
#include "test_port_opening.moc"
