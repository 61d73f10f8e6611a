// SPDX-License-Identifier: GPL-3.0-or-later
#include "TRMCOMdec.h"

#include <QTest>

namespace {
QString info()
{
    char text[512];
    COMINFO(text, sizeof text);
    return QString::fromUtf8(text);
}
}  // namespace

class LoopbackTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        qputenv("TELMUR_COM2", "loop://");
        CLOSECOM();
    }
    void everythingIsHarmlessWithNoPortOpen();
    void echoesEveryByteValue();
    void wiresTheModemLinesLikeALoopbackPlug();
    void breakLosesWhatIsSent();
    void refusesABadModeStringWithItsReason();
    void portWithoutADeviceFailsWithWhatToDo();
};

void LoopbackTest::everythingIsHarmlessWithNoPortOpen()
{
    QCOMPARE(INBUFFER(), 0);
    QCOMPARE(READBYTE(), -1);
    QCOMPARE(SENDBYTE(65), 0);
    QCOMPARE(DTR(1), 0);
    QCOMPARE(RTS(1), 0);
    QCOMPARE(TXD(1), 0);
    QCOMPARE(CTS(), 0);
    QCOMPARE(DSR(), 0);
    QCOMPARE(RI(), 0);
    QCOMPARE(DCD(), 0);
    QCOMPARE(TIMEOUTS(2), 0);
    QCOMPARE(CLOSECOM(), 0);
    QCOMPARE(COMINFO(nullptr, 0), 0);
}

void LoopbackTest::echoesEveryByteValue()
{
    QCOMPARE(OPENCOM("COM2:1200,N,7 ,2"), 2);
    QCOMPARE(info(), QString("COM2 = loop://, 1200 baud, 7N2\nset by the environment (TELMUR_COM2)"));
    // All 258 bytes are queued before the first read, so the loopback must hold that many. It
    // passes all eight bits though the port is set to seven.
    for (int b = 0; b < 256; ++b)
        QCOMPARE(SENDBYTE(b), 1);
    QCOMPARE(SENDBYTE(-1), 1);   // low eight bits: 255
    QCOMPARE(SENDBYTE(321), 1);  // 65
    for (int b = 0; b < 256; ++b) {
        QVERIFY(INBUFFER() != 0);
        QCOMPARE(READBYTE(), b);
    }
    QCOMPARE(READBYTE(), 255);
    QCOMPARE(READBYTE(), 65);
    QCOMPARE(INBUFFER(), 0);
}

void LoopbackTest::wiresTheModemLinesLikeALoopbackPlug()
{
    QVERIFY(OPENCOM("COM2:1200,N,8,1") > 0);
    QCOMPARE(CTS(), 0);
    QCOMPARE(DSR(), 0);
    QCOMPARE(DCD(), 0);
    // RTS feeds CTS alone, while DTR feeds DSR and DCD together. RI stays 0 with both set.
    RTS(1);
    QCOMPARE(CTS(), 1);
    QCOMPARE(DSR(), 0);
    DTR(1);
    QCOMPARE(DSR(), 1);
    QCOMPARE(DCD(), 1);
    QCOMPARE(RI(), 0);
    RTS(0);
    DTR(0);
    QCOMPARE(CTS(), 0);
    QCOMPARE(DCD(), 0);
}

void LoopbackTest::breakLosesWhatIsSent()
{
    QVERIFY(OPENCOM("COM2:1200,N,8,1") > 0);
    // While TXD is 1 the line is held in break and the 1 is lost, so the first byte read is the 2
    // sent after the break.
    TXD(1);
    SENDBYTE(1);
    TXD(0);
    SENDBYTE(2);
    QCOMPARE(READBYTE(), 2);
}

void LoopbackTest::refusesABadModeStringWithItsReason()
{
    QVERIFY(OPENCOM("COM2:1200,N,7 ,2") > 0);
    QCOMPARE(OPENCOM("COM2:fast,N,7 ,2"), 0);
    QCOMPARE(COMINFO(nullptr, 0), -1);
    QVERIFY2(info().contains("baud rate \"fast\""), qPrintable(info()));
    QCOMPARE(SENDBYTE(1), 0);  // the old port was closed first
}

void LoopbackTest::portWithoutADeviceFailsWithWhatToDo()
{
    // Cleared so that a device set in the environment the tests run in cannot make the open
    // succeed.
    qunsetenv("TELMUR_COM0");
    QCOMPARE(OPENCOM("COM0:1200,N,7 ,2"), 0);
    QVERIFY2(info().contains("TELMUR_COM0"), qPrintable(info()));
}

QTEST_APPLESS_MAIN(LoopbackTest)
#include "test_loopback.moc"
