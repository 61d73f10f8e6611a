// SPDX-License-Identifier: GPL-3.0-or-later
#include "Telmur_trm5.h"
#include "compact_view.h"
#include "text_view.h"
#include "key_input.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The window with the real library on its built-in loopback plug.
class WindowLoopbackTest : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once before the test functions, so each window they open finds COM2 set to
    // the loopback plug.
    void initTestCase() { qputenv("TELMUR_COM2", "loop://"); }
    void typedTextComesBackIntoBothViews();
    void outputLinesComeBackAsInputsAtTheNextTick();
};

void WindowLoopbackTest::typedTextComesBackIntoBothViews()
{
    TForm1 form;
    form.show();
    QTest::mouseClick(form.Open, Qt::LeftButton);
    QCOMPARE(form.Success->text(), QString("COM2 geöffnet"));
    QCOMPARE(form.Success->toolTip(),
             QString("COM2 = loop://, 1200 baud, 7N2\nset by the environment (TELMUR_COM2)"));
    form.MemoTextOut->setFocus();
    pressAll(form.MemoTextOut, {"h", "i", "Enter"});
    pressAll(form.MemoBinOut, {"4", "8", "Enter"});
    // Letters leave as capitals, so "hi" returns as 72 73 and Enter as 13. The digits 4 and 8 with
    // Enter are one byte, 48, the character "0". Once the last byte shows, the text view is
    // compared without waiting.
    QTRY_COMPARE(form.MemoBinIn->toPlainText(), QString("72 73 13 48 "));
    QCOMPARE(form.MemoTextIn->toPlainText(), QString("HI") + QChar(0x240D) + "\n0");
    QCOMPARE(form.MemoTextOut->toPlainText(), QString("hi\n"));
    QTest::mouseClick(form.Close, Qt::LeftButton);
}

void WindowLoopbackTest::outputLinesComeBackAsInputsAtTheNextTick()
{
    TForm1 form;
    form.show();
    QTest::mouseClick(form.Open, Qt::LeftButton);
    QTest::mouseClick(form.RTSsel, Qt::LeftButton);
    // The click sets only the output. CTS is read at a later tick, so the box must still be off
    // here and is waited for below.
    QVERIFY(!form.CTSin->isChecked());
    QTRY_VERIFY(form.CTSin->isChecked());
    QVERIFY(!form.DSRin->isChecked());
    QTest::mouseClick(form.DTRsel, Qt::LeftButton);
    // DTR feeds both DSR and DCD, while RTS feeds CTS alone. No output reaches RI.
    QTRY_VERIFY(form.DSRin->isChecked() && form.DCDin->isChecked());
    QVERIFY(!form.RIin->isChecked());
    QTest::mouseClick(form.Button2, Qt::LeftButton);  // the pulse ends with DTR off
    QTRY_VERIFY(!form.DSRin->isChecked());
    // The box keeps what the user chose although the line itself is now off.
    QVERIFY(form.DTRsel->isChecked());
    QTest::mouseClick(form.Close, Qt::LeftButton);
}

QTEST_MAIN(WindowLoopbackTest)
#include "test_window_loopback.moc"
