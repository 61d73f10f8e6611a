// SPDX-License-Identifier: GPL-3.0-or-later
// The window with the real library on a remote port: ser2net serving a
// pseudo-terminal as the board, and the tests' own RFC 2217 server for the
// modem lines.
#include "Telmur_trm5.h"
#include "compact_view.h"
#include "far_end.h"
#include "key_input.h"
#include "posix_baud.h"
#include "rfc2217_test_server.h"
#include "ser2net_server.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Drives the window against ports reached over the network. The first test sends bytes both ways
// through ser2net to a pseudo-terminal, then stops and restarts the server to see the window lose
// and regain the port. The second uses a server that reports modem states on demand and watches
// the input boxes. Each test sets TELMUR_COM2 before it clicks Open, because the server's address
// is known only once the server exists.
class WindowRemotePortTest : public QObject {
    Q_OBJECT
private slots:
    void opensExchangesLosesAndRegainsTheServer();
    void inputBoxesFollowTheReportedModemStates();
};

void WindowRemotePortTest::opensExchangesLosesAndRegainsTheServer()
{
    QTemporaryDir dir;
    FarEnd board(dir.filePath("board"));
    Ser2net server(dir.filePath("board"));
    QVERIFY(server.running());
    qputenv("TELMUR_COM2", server.url());
    TForm1 form;
    form.show();

    QTest::mouseClick(form.Open, Qt::LeftButton);
    QVERIFY2(form.Success->text() == QString("COM2 geöffnet"), qPrintable(form.Success->toolTip()));
    QCOMPARE(form.Success->toolTip(),
             "COM2 = " + server.url() + ", 1200 baud, 7N2\nset by the environment (TELMUR_COM2)");
    std::uint32_t baud = 0;
    // The window's settings travel over the network to the far pseudo-terminal, so the speed is
    // polled from its master side. CSTOPB set means two stop bits, the 2 in 7N2.
    QTRY_VERIFY(trmcom::readBaud(board.master(), baud) && baud == 1200);
    QVERIFY(board.lineSettings().c_cflag & CSTOPB);

    // 255 is the telnet escape byte and is doubled on the wire. Exactly one 255 in the view, and
    // one 0xff at the board further down, show that the doubling is undone in both directions.
    board.write("HI\r\n\xff");
    QTRY_COMPARE(form.MemoBinIn->toPlainText(), QString("72 73 13 10 255 "));
    form.MemoTextOut->setFocus();
    pressAll(form.MemoTextOut, {"a", "Enter"});
    QCOMPARE(board.read(2), QByteArray("A\r"));
    pressAll(form.MemoBinOut, {"2", "5", "5", "Enter"});
    QCOMPARE(board.read(1), QByteArray("\xff"));

    server.stop();
    QTRY_COMPARE(form.Success->text(), QString("COM Error"));
    QVERIFY2(form.Success->toolTip().contains("closed the connection"), qPrintable(form.Success->toolTip()));

    QVERIFY(server.start());
    // Regaining the server may take longer than the five seconds QTRY_COMPARE allows by default.
    QTRY_COMPARE_WITH_TIMEOUT(form.Success->text(), QString("COM2 geöffnet"), 10000);
    board.write("!");
    QTRY_COMPARE(form.MemoBinIn->toPlainText(), QString("72 73 13 10 255 33 "));
    QTest::mouseClick(form.Close, Qt::LeftButton);
}

void WindowRemotePortTest::inputBoxesFollowTheReportedModemStates()
{
    Rfc2217TestServer server;
    qputenv("TELMUR_COM2", server.url());
    TForm1 form;
    form.show();
    QTest::mouseClick(form.Open, Qt::LeftButton);
    QVERIFY2(form.Success->text() == QString("COM2 geöffnet"), qPrintable(form.Success->toolTip()));
    server.reportModemState(0x10 | 0x80);
    QTRY_VERIFY(form.CTSin->isChecked() && form.DCDin->isChecked());
    QVERIFY(!form.DSRin->isChecked() && !form.RIin->isChecked());
    // This report holds exactly the two bits the first one lacked, so the other two boxes must go
    // on and the first two must be cleared.
    server.reportModemState(0x20 | 0x40);
    QTRY_VERIFY(form.DSRin->isChecked() && form.RIin->isChecked());
    QVERIFY(!form.CTSin->isChecked() && !form.DCDin->isChecked());
    QTest::mouseClick(form.Close, Qt::LeftButton);
}

QTEST_MAIN(WindowRemotePortTest)
#include "test_window_remote_port.moc"
