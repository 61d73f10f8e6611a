// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

// The log of the fake library is compared whole and in order, so an added, dropped or swapped call
// fails a test as surely as a wrong value.
class OutputLinesTest : public QObject {
    Q_OBJECT
private slots:
    void eachBoxSwitchesItsLineOnEveryUserChange_data();
    void eachBoxSwitchesItsLineOnEveryUserChange();
    void boxesBeforeOpenAreAppliedAgainByOpen();
    void resetPulsesDtrAndLeavesTheBox();
};

void OutputLinesTest::eachBoxSwitchesItsLineOnEveryUserChange_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("DTR") << "DTR";
    QTest::newRow("RTS") << "RTS";
    QTest::newRow("TXD") << "TXD";
}

void OutputLinesTest::eachBoxSwitchesItsLineOnEveryUserChange()
{
    QFETCH(QString, line);
    auto form = freshWindow();
    form->show();
    // Rows other than DTR and RTS end at TXDsel, so a new row needs its own branch here.
    QCheckBox* box = line == "DTR" ? form->DTRsel : line == "RTS" ? form->RTSsel : form->TXDsel;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(box, Qt::LeftButton);
    box->setFocus();
    // Two clicks have left the box off, so Space turns it on and gives the third call, with 1.
    QTest::keyClick(box, Qt::Key_Space);
    box->setChecked(false);  // not the user: no call
    QCOMPARE(fake::library().calls, (QStringList{line + "(1)", line + "(0)", line + "(1)"}));
}

void OutputLinesTest::boxesBeforeOpenAreAppliedAgainByOpen()
{
    auto form = freshWindow();
    form->show();
    QTest::mouseClick(form->TXDsel, Qt::LeftButton);
    QTest::mouseClick(form->DTRsel, Qt::LeftButton);
    form->OpenClick();
    // The user clicked TXD before DTR, but open repeats them after OPENCOM in its own order, DTR
    // first.
    QCOMPARE(fake::callsWithoutPolling(), (QStringList{"TXD(1)", "DTR(1)", "OPENCOM(COM2:1200,N,7 ,2)",
                                                       "DTR(1)", "TXD(1)", "TIMEOUTS(2)"}));
}

void OutputLinesTest::resetPulsesDtrAndLeavesTheBox()
{
    auto form = freshWindow();
    form->show();
    QTest::mouseClick(form->DTRsel, Qt::LeftButton);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(form->DTRsel->isChecked());
    QTest::mouseClick(form->DTRsel, Qt::LeftButton);
    QTest::mouseClick(form->DTRsel, Qt::LeftButton);
    // The first DTR(1) is the box. Button2 gives DTR(1), the delay and DTR(0) while the box stays
    // checked. Unchecking then sends DTR(0) again although the line is already low, and checking
    // sends DTR(1).
    QCOMPARE(fake::library().calls,
             (QStringList{"DTR(1)", "DTR(1)", "DELAY(200.0)", "DTR(0)", "DTR(0)", "DTR(1)"}));
}

QTEST_MAIN(OutputLinesTest)
#include "test_output_lines.moc"
