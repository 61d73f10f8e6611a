// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_settings.h"

#include <QTest>

using trmcom::LineSettings;
using trmcom::ModeError;
using trmcom::StopBits;

Q_DECLARE_METATYPE(StopBits)

class LineSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void readsAGoodModeString_data();
    void readsAGoodModeString();
    void refusesABadModeStringNamingTheField_data();
    void refusesABadModeStringNamingTheField();
};

void LineSettingsTest::readsAGoodModeString_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("com");
    QTest::addColumn<uint>("baud");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("bits");
    QTest::addColumn<StopBits>("stop");
    QTest::newRow("start-up settings")
        << QByteArray("COM2:1200,N,7 ,2") << 2 << 1200u << 'N' << 7 << StopBits::Two;
    QTest::newRow("blanks around fields")
        << QByteArray("COM1: 9600 , e ,8 , 1 ") << 1 << 9600u << 'E' << 8 << StopBits::One;
    QTest::newRow("lower-case parity")
        << QByteArray("COM3:300,o,5,1.5") << 3 << 300u << 'O' << 5 << StopBits::OneAndHalf;
    QTest::newRow("mark") << QByteArray("COM4:115200,M,6,1") << 4 << 115200u << 'M' << 6 << StopBits::One;
    QTest::newRow("space") << QByteArray("COM0:250000,s,8,2") << 0 << 250000u << 'S' << 8 << StopBits::Two;
}

void LineSettingsTest::readsAGoodModeString()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, com);
    QFETCH(uint, baud);
    QFETCH(char, parity);
    QFETCH(int, bits);
    QFETCH(StopBits, stop);
    const auto parsed = trmcom::parseModeString(mode.constData());
    QVERIFY(std::holds_alternative<LineSettings>(parsed));
    const auto& s = std::get<LineSettings>(parsed);
    QCOMPARE(s.comNumber, com);
    QCOMPARE(s.baud, baud);
    QCOMPARE(s.parity, parity);
    QCOMPARE(s.dataBits, bits);
    QCOMPARE(s.stopBits, stop);
}

void LineSettingsTest::refusesABadModeStringNamingTheField_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("named");
    QTest::newRow("empty baud") << QByteArray("COM2:,N,7 ,2") << "baud rate \"\"";
    QTest::newRow("zero baud") << QByteArray("COM2:0,N,7 ,2") << "baud rate \"0\"";
    QTest::newRow("negative baud") << QByteArray("COM2:-1200,N,7 ,2") << "baud rate \"-1200\"";
    QTest::newRow("baud with letters") << QByteArray("COM2:12x0,N,7 ,2") << "baud rate \"12x0\"";
    QTest::newRow("baud overflowing") << QByteArray("COM2:99999999999,N,7 ,2") << "baud rate";
    QTest::newRow("two parity letters") << QByteArray("COM2:1200,NO,7 ,2") << "parity \"NO\"";
    QTest::newRow("unknown parity") << QByteArray("COM2:1200,X,7 ,2") << "parity \"X\"";
    // The mode string is in the terminal's code page, the reason in UTF-8.
    QTest::newRow("code page parity") << QByteArray("COM2:1200,\xf6,7 ,2") << "parity \"ö\"";
    QTest::newRow("code page baud rate")
        << QByteArray("COM2:1200\x80,N,7 ,2") << "mode string \"COM2:1200€,N,7 ,2\": baud rate \"1200€\"";
    QTest::newRow("four data bits") << QByteArray("COM2:1200,N,4,2") << "data bits \"4\"";
    QTest::newRow("nine data bits") << QByteArray("COM2:1200,N,9,2") << "data bits \"9\"";
    QTest::newRow("blank inside data bits") << QByteArray("COM2:1200,N,7 7,2") << "data bits \"7 7\"";
    QTest::newRow("three stop bits") << QByteArray("COM2:1200,N,7 ,3") << "stop bits \"3\"";
    QTest::newRow("comma stop bits") << QByteArray("COM2:1200,N,7 ,1,5") << "four fields";
    QTest::newRow("missing field") << QByteArray("COM2:1200,N,7 ") << "four fields";
    QTest::newRow("no colon") << QByteArray("COM2") << "no \":\"";
    QTest::newRow("not COM") << QByteArray("LPT1:1200,N,7 ,2") << "port \"LPT1\"";
}

void LineSettingsTest::refusesABadModeStringNamingTheField()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, named);
    const auto parsed = trmcom::parseModeString(mode.constData());
    QVERIFY(std::holds_alternative<ModeError>(parsed));
    const QString reason = QString::fromStdString(std::get<ModeError>(parsed).reason);
    QVERIFY2(reason.contains(named), qPrintable(reason));
}

QTEST_APPLESS_MAIN(LineSettingsTest)
#include "test_line_settings.moc"
