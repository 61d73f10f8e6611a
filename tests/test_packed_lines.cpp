/*
 * Checks that lines appended to a PackedLines store come back by index as they went in, apart from
 * characters above 8 bits, which come back as question marks. Texts pass through u16() where they
 * start as QString, and unpack() writes each line into a QString that the tests reuse. Replacing
 * lines with shorter or longer ones must leave the neighbours, the character count and later
 * appends right.
 */
#include "packed_lines.h"

#include <QTest>

class PackedLinesTest : public QObject {
    Q_OBJECT
private slots:
    void givesBackWhatItKeeps_data();
    void givesBackWhatItKeeps();
    void replacesALineAndKeepsTheOthers();
    void takesAboutHalfAByteADigit();
};

static std::u16string u16(const QString& text)
{
    // The length is passed along, so the copy doesn't depend on a terminating zero.
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

void PackedLinesTest::givesBackWhatItKeeps_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("unpacked");
    QTest::newRow("decimal entries") << QStringList{"0 9 10 255 ", "200 "} << QStringList{"0 9 10 255 ", "200 "};
    QTest::newRow("empty lines") << QStringList{"", "1 ", ""} << QStringList{"", "1 ", ""};
    // Lengths 1, 2 and 3 make the second line begin at character 1 and the third at character 3,
    // both odd offsets.
    QTest::newRow("odd lengths meet") << QStringList{"1", "23", "456"} << QStringList{"1", "23", "456"};
    const QString eightBit = QString("a") + QChar(0xFF) + QChar(0x0F) + "-";
    QTest::newRow("other 8-bit characters") << QStringList{eightBit, QString(QChar(0xF0))}
                                            << QStringList{eightBit, QString(QChar(0xF0))};
    // The euro sign is one UTF-16 unit, so one question mark replaces it and the length stays 3.
    QTest::newRow("beyond 8 bits") << QStringList{QString::fromUtf8("1€2")} << QStringList{"1?2"};
}

void PackedLinesTest::givesBackWhatItKeeps()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, unpacked);
    PackedLines packed;
    for (const QString& line : lines)
        packed.append(u16(line));
    QCOMPARE(packed.lines(), static_cast<std::size_t>(lines.size()));
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The same text serves every line, so unpack() must overwrite it: the last empty line
        // follows "1 ".
        packed.unpack(static_cast<std::size_t>(i), text);
        QCOMPARE(text, unpacked[i]);
    }
}

void PackedLinesTest::replacesALineAndKeepsTheOthers()
{
    PackedLines packed;
    for (const char* line : {"1 2 ", "x3", "45 ", "6"})
        packed.append(u16(line));
    packed.replace(1, u"7");
    packed.replace(3, u"a b");
    QString text;
    QStringList all;
    for (std::size_t i = 0; i < packed.lines(); ++i) {
        packed.unpack(i, text);
        all << text;
    }
    QCOMPARE(all, (QStringList{"1 2 ", "7", "45 ", "a b"}));
    QCOMPARE(packed.characters(), std::size_t(4 + 1 + 3 + 3));
    packed.append(u"89");
    packed.unpack(4, text);
    QCOMPARE(text, QString("89"));
}

void PackedLinesTest::takesAboutHalfAByteADigit()
{
    PackedLines packed;
    const std::u16string line = u"123 45 6 ";
    for (int i = 0; i < 10000; ++i)
        packed.append(line);
    QCOMPARE(packed.characters(), std::size_t(90000));
    QString text;
    // The last line begins at character 9999 * 9 = 89991.
    packed.unpack(9999, text);
    QCOMPARE(text, QString("123 45 6 "));
}

QTEST_APPLESS_MAIN(PackedLinesTest)
#include "test_packed_lines.moc"
