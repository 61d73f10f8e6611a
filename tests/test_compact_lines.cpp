// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal view's lines: positions counted through the text, as a screen
// reader asks for them, against the text written out whole.
#include "compact_lines.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

QString plainText(const CompactLines& lines)
{
    QStringList text;
    for (int i = 0; i < lines.lines(); ++i)
        text << lines.line(i);
    return text.join(u'\n');
}

// Every whole number 0 to 255 as two hex digits, the rest as it is.
QString inHex(const QString& decimal)
{
    static const QRegularExpression number(QStringLiteral("\\b([0-9]{1,3})\\b"));
    QString hex;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& found : number.globalMatch(decimal)) {
        hex += decimal.mid(at, found.capturedStart() - at);
        const int value = found.captured().toInt();
        hex += value < 256 ? QString("%1").arg(value, 2, 16, QChar('0')).toUpper() : found.captured();
        at = found.capturedEnd();
    }
    return hex + decimal.mid(at);
}

}  // namespace

class CompactLinesTest : public QObject {
    Q_OBJECT
private slots:
    void offsetsMatchTheText_data();
    void offsetsMatchTheText();
    void aLineReadInHexStaysAsItWas();
};

void CompactLinesTest::offsetsMatchTheText_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("hex");
    QTest::newRow("empty") << 0 << false << false;
    QTest::newRow("less than a sample of lines") << 2000 << false << false;
    QTest::newRow("many samples of lines") << 200'000 << false << false;
    // A line written as text changes the length of the lines before a
    // sample: every later sample moves.
    QTest::newRow("with lines written as text") << 200'000 << true << false;
    // The same lines in hex, their positions counted in the hex text.
    QTest::newRow("hex: empty") << 0 << false << true;
    QTest::newRow("hex: many samples of lines") << 200'000 << false << true;
    QTest::newRow("hex: with lines written as text") << 200'000 << true << true;
}

void CompactLinesTest::offsetsMatchTheText()
{
    QFETCH(int, bytes);
    QFETCH(bool, written);
    QFETCH(bool, hex);
    ReceivedBytes received;
    CompactLines lines(received);
    QRandomGenerator random(5);
    int line = 0;
    for (int k = 0; k < bytes; ++k) {
        received.append(static_cast<std::uint8_t>(random.bounded(256)));
        if (lines.appendByte(line) > 80) {
            lines.addEmptyLine();
            line = lines.lineCount();
        }
    }
    if (written)
        for (const int i : {3, 300, 301, 2000, 5000})
            lines.writeLine(i, i % 2 == 0 ? QString("written 13 10 300") : QString(300, 'w'));
    const QString decimal = plainText(lines);
    lines.setHex(hex);
    const QString text = plainText(lines);
    QCOMPARE(text, hex ? inHex(decimal) : decimal);
    QCOMPARE(lines.characters() + lines.lines() - 1, text.size());
    qsizetype start = 0;
    for (int i = 0; i < lines.lines(); start += lines.line(i).size() + 1, ++i) {
        if (i % 97 != 0 && i + 1 < lines.lines())
            continue;
        QCOMPARE(lines.lineOffset(i), start);
        QCOMPARE(lines.lineAtOffset(start), i);
        QCOMPARE(lines.lineAtOffset(start + lines.line(i).size()), i);  // at its break
    }
    for (int k = 0; k < 200; ++k) {
        const qsizetype from = random.bounded(text.size() + 1);
        const qsizetype to = std::min(text.size(), from + random.bounded(300));
        QCOMPARE(lines.text(from, to), text.mid(from, to - from));
    }
    QCOMPARE(lines.text(0, text.size()), text);
    QCOMPARE(lines.text(-5, text.size() + 5), text);
}

// As every store's lines do in decimal (test_memo_lines): a line read is
// the reader's to keep.
void CompactLinesTest::aLineReadInHexStaysAsItWas()
{
    ReceivedBytes received;
    CompactLines lines(received);
    for (const std::uint8_t b : {72, 73}) {
        received.append(b);
        lines.appendByte(0);
    }
    lines.addEmptyLine();
    lines.writeLine(1, "own 13");
    lines.addEmptyLine();
    received.append(255);
    lines.appendByte(2);
    lines.setHex(true);
    const auto first = lines.line(0);
    const auto own = lines.line(1);
    const auto last = lines.line(2);
    received.append(10);
    lines.appendByte(2);
    lines.line(0);
    lines.line(2);
    QVERIFY(first == u"48 49 ");
    QVERIFY(own == u"own 0D");
    QVERIFY(last == u"FF ");
    QVERIFY(lines.line(2) == u"FF 0A ");
}

QTEST_GUILESS_MAIN(CompactLinesTest)
#include "test_compact_lines.moc"
