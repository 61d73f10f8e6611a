// SPDX-License-Identifier: GPL-3.0-or-later
#include "TRMCOMdec.h"
#include "line_settings.h"

#include <QTest>

using trmcom::LineSettings;
using trmcom::ModeError;
using trmcom::StopBits;

// Runs parseModeString over tables of mode strings and checks which of two outcomes it returns:
// the settings read, or an error naming the field at fault. Each _data function fills a table, and
// Qt Test calls the test of the same name once for each row, where QFETCH takes the columns by
// name. The macro here lets StopBits be such a column.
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
    // A row's values must match the columns in order and in exact type, so the baud rates are
    // written as 1200u and the parities as a char, not a string.
    QTest::addColumn<uint>("baud");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("bits");
    QTest::addColumn<StopBits>("stop");
    QTest::newRow("start-up settings")
        << QByteArray("COM2:1200,N,7 ,2") << 2 << 1200u << 'N' << 7 << StopBits::Two;
    // Blanks before and after a field are dropped, and the parity comes back in upper case: " e "
    // is read as 'E'.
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
    // QVERIFY leaves the function when it fails, so std::get below is not reached with the other
    // alternative and cannot throw.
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
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty baud") << QByteArray("COM2:,N,7 ,2") << int(COM_FIELD_BAUD) << "";
    QTest::newRow("zero baud") << QByteArray("COM2:0,N,7 ,2") << int(COM_FIELD_BAUD) << "0";
    QTest::newRow("negative baud") << QByteArray("COM2:-1200,N,7 ,2") << int(COM_FIELD_BAUD) << "-1200";
    QTest::newRow("baud with letters") << QByteArray("COM2:12x0,N,7 ,2") << int(COM_FIELD_BAUD) << "12x0";
    // All characters are digits, but the value is above 4294967295, the most 32 bits hold; it is
    // refused, not wrapped.
    QTest::newRow("baud overflowing")
        << QByteArray("COM2:99999999999,N,7 ,2") << int(COM_FIELD_BAUD) << "99999999999";
    QTest::newRow("two parity letters") << QByteArray("COM2:1200,NO,7 ,2") << int(COM_FIELD_PARITY) << "NO";
    QTest::newRow("unknown parity") << QByteArray("COM2:1200,X,7 ,2") << int(COM_FIELD_PARITY) << "X";
    // The mode string is in the terminal's code page, the outcome's texts in UTF-8.
    QTest::newRow("code page parity") << QByteArray("COM2:1200,\xf6,7 ,2") << int(COM_FIELD_PARITY) << "ö";
    QTest::newRow("code page baud rate")
        << QByteArray("COM2:1200\x80,N,7 ,2") << int(COM_FIELD_BAUD) << "1200€";
    QTest::newRow("four data bits") << QByteArray("COM2:1200,N,4,2") << int(COM_FIELD_DATA_BITS) << "4";
    QTest::newRow("nine data bits") << QByteArray("COM2:1200,N,9,2") << int(COM_FIELD_DATA_BITS) << "9";
    QTest::newRow("blank inside data bits")
        << QByteArray("COM2:1200,N,7 7,2") << int(COM_FIELD_DATA_BITS) << "7 7";
    QTest::newRow("three stop bits") << QByteArray("COM2:1200,N,7 ,3") << int(COM_FIELD_STOP_BITS) << "3";
    // A decimal comma splits the stop bits in two, giving the five fields 1200, N, 7, 1 and 5.
    // With a wrong count no single field is to blame, so the text is all that follows the colon.
    QTest::newRow("comma stop bits") << QByteArray("COM2:1200,N,7 ,1,5") << int(COM_FIELD_COUNT)
                                     << "1200,N,7 ,1,5";
    QTest::newRow("missing field") << QByteArray("COM2:1200,N,7 ") << int(COM_FIELD_COUNT) << "1200,N,7 ";
    QTest::newRow("no colon") << QByteArray("COM2") << int(COM_FIELD_COLON) << "COM2";
    QTest::newRow("not COM") << QByteArray("LPT1:1200,N,7 ,2") << int(COM_FIELD_PORT) << "LPT1";
}

void LineSettingsTest::refusesABadModeStringNamingTheField()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, field);
    QFETCH(QString, text);
    const auto parsed = trmcom::parseModeString(mode.constData());
    QVERIFY(std::holds_alternative<ModeError>(parsed));
    const ModeError& error = std::get<ModeError>(parsed);
    QCOMPARE(error.field, field);
    QCOMPARE(QString::fromStdString(error.text), text);
    // Latin-1 and the code page agree on \xf6 but not on \x80, which fromLatin1 turns into a
    // control character; the replacement makes it the euro sign expected in the error.
    QCOMPARE(QString::fromStdString(error.mode), QString::fromLatin1(mode).replace(u'\x80', u'€'));
}

QTEST_APPLESS_MAIN(LineSettingsTest)
#include "test_line_settings.moc"
