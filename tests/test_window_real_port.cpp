// SPDX-License-Identifier: GPL-3.0-or-later
#include "Telmur_trm5.h"
#include "compact_view.h"
#include "text_view.h"
#include "far_end.h"
#include "key_input.h"
#include "selector_input.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The window with the real library, a pseudo-terminal as the board.
class WindowRealPortTest : public QObject {
    Q_OBJECT
private slots:
    void opensExchangesBytesLosesAndRegainsTheBoard();
    void theReasonQuotesATypedSettingAsTyped();
};

void WindowRealPortTest::opensExchangesBytesLosesAndRegainsTheBoard()
{
    // Locals are destroyed in reverse order, so the directory outlives both the window and the far
    // end whose link lies in it.
    QTemporaryDir dir;
    const QString link = dir.filePath("board");
    qputenv("TELMUR_COM2", link.toLocal8Bit());
    FarEnd board(link);
    TForm1 form;
    form.show();

    QTest::mouseClick(form.Open, Qt::LeftButton);
    // On failure the tool tip is printed, because it holds the library's reason while the label
    // says only "COM Error".
    QVERIFY2(form.Success->text() == QString("COM2 geöffnet"), qPrintable(form.Success->toolTip()));
    QVERIFY2(form.Success->toolTip().startsWith("COM2 = " + link + ", 1200 baud"),
             qPrintable(form.Success->toolTip()));

    board.write("HI\r\n");
    // The carriage return shows as its symbol and a line break. The line feed after it adds
    // nothing to the text but appears as 10 in the byte view.
    QTRY_COMPARE(form.MemoTextIn->toPlainText(), QString("HI") + QChar(0x240D) + "\n");
    QCOMPARE(form.MemoBinIn->toPlainText(), QString("72 73 13 10 "));

    form.MemoTextOut->setFocus();
    pressAll(form.MemoTextOut, {"a", "b", "Enter"});
    // Typed lower case goes out as capitals, and Enter as a single 13 without a line feed.
    QCOMPARE(board.read(3), QByteArray("AB\r"));
    pressAll(form.MemoBinOut, {"2", "5", "5", "Enter"});
    // The three digits are one number, sent as one byte when Enter is pressed.
    QCOMPARE(board.read(1), QByteArray("\xff"));

    board.unplug();
    QTRY_COMPARE(form.Success->text(), QString("COM Error"));
    QVERIFY(form.Success->toolTip().contains("went away"));
    QCOMPARE(form.MemoBinIn->toPlainText(), QString("72 73 13 10 "));  // what was shown stays

    board.plugIn();
    // Nobody clicks Open again: the window regains the port by itself, and "!" (33) is appended to
    // the bytes shown before the loss.
    QTRY_COMPARE(form.Success->text(), QString("COM2 geöffnet"));
    board.write("!");
    QTRY_COMPARE(form.MemoBinIn->toPlainText(), QString("72 73 13 10 33 "));

    QTest::mouseClick(form.Close, Qt::LeftButton);
    QCOMPARE(form.Success->text(), QString("geschlossen"));
    // Close must also end the polling, otherwise ticks would go on against a closed port.
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(form.Success->toolTip(), QString("COM2 closed"));
}

// A typed setting reaches the library in the terminal's code page; the
// reason in the tool tip quotes it as the person typed it.
void WindowRealPortTest::theReasonQuotesATypedSettingAsTyped()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("board");
    qputenv("TELMUR_COM2", link.toLocal8Bit());
    FarEnd board(link);
    TForm1 form;
    form.show();
    // Key presses reach the selector dependably only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // A letter outside ASCII is needed here, since only such a letter can be garbled on its way
    // through the code page and back.
    typeInto(form.ParitySel, QString("ö"));
    QTest::mouseClick(form.Open, Qt::LeftButton);
    QCOMPARE(form.Success->text(), QString("COM Error"));
    QVERIFY2(form.Success->toolTip().contains(QString("parity \"ö\" is not one of N, O, E, M, S")),
             qPrintable(form.Success->toolTip()));
    QTest::mouseClick(form.Close, Qt::LeftButton);
}

QTEST_MAIN(WindowRealPortTest)
#include "test_window_real_port.moc"
