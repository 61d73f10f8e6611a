// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_reader.h"

#include <QTest>

// Checks readLeadingNumber against a table of texts and the int expected for each. QTest runs the
// _data method first to build the rows, then calls the test once per row. The rows fix which
// prefixes start a number, where reading stops and when a minus counts: it takes effect only if
// the digits run to the end of the text.
class NumberReaderTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheNumberAtTheStart_data();
    void readsTheNumberAtTheStart();
};

void NumberReaderTest::readsTheNumberAtTheStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks only") << "   " << 0;
    QTest::newRow("list entry") << "2" << 2;
    QTest::newRow("leading blanks skipped") << "  12" << 12;
    QTest::newRow("tab is no blank") << "\t3" << 0;
    QTest::newRow("trailing text ignored") << "12abc" << 12;
    QTest::newRow("letter first") << "COM3" << 0;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("minus to the end") << "-1" << -1;
    QTest::newRow("minus with trailing blank is not applied") << "-1 " << 1;
    QTest::newRow("minus with trailing letter is not applied") << "-12x" << 12;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex") << "x3" << 3;
    QTest::newRow("X hex") << "XfF" << 255;
    QTest::newRow("0x hex") << "0x10" << 16;
    QTest::newRow("0X hex") << "0XA" << 10;
    QTest::newRow("hex stops at non-digit") << "$1G" << 1;
    QTest::newRow("prefix without digits") << "$" << 0;
    QTest::newRow("sign before dollar") << "-$10" << 0;
    QTest::newRow("sign before x") << "+x10" << 0;
    QTest::newRow("sign before 0x") << "-0x10" << 0;
    QTest::newRow("hex is never negated") << "$FFFFFFFF" << -1;
    // Reading stops before a further digit once the value exceeds the limit.
    QTest::newRow("decimal limit itself takes one more digit") << "2147483649" << -2147483647;
    // Nine digits give 214748365, one above the 214748364 that still takes a digit, so the final 0
    // is left unread.
    QTest::newRow("decimal past the limit stops early") << "2147483650" << 214748365;
    QTest::newRow("decimal beyond limit stops before next digit") << "21474836499" << -2147483647;
    QTest::newRow("decimal far beyond") << "99999999999" << 999999999;
    QTest::newRow("negative at the limit") << "-2147483648" << static_cast<int>(0x80000000u);
    // Reading stops after nine digits, so text remains behind the number and the minus is dropped,
    // as it is for a trailing blank.
    QTest::newRow("negative cut short is not negated") << "-99999999999" << 999999999;
    QTest::newRow("hex limit") << "$123456789" << 0x12345678;
    // 0FFFFFFF is the largest value that takes another hex digit; with one more F all 32 bits are
    // set, which is -1 as an int.
    QTest::newRow("hex at 0FFFFFFF takes one more") << "$0FFFFFFFF" << -1;
    QTest::newRow("hex past 0FFFFFFF stops") << "$1000000012" << 0x10000000;
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\xd9\xa3") << 0;
}

void NumberReaderTest::readsTheNumberAtTheStart()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(readLeadingNumber(text), number);
}

QTEST_APPLESS_MAIN(NumberReaderTest)
#include "test_number_reader.moc"
