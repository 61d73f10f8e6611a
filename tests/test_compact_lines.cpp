// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal view's lines: positions counted through the text, as a screen
// reader asks for them, against the text written out whole.
#include "compact_lines.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString plainText(const CompactLines& lines)
{
    QStringList text;
    for (int i = 0; i < lines.lines(); ++i)
        text << lines.line(i).toString();
    return text.join(u'\n');
}

}  // namespace

class CompactLinesTest : public QObject {
    Q_OBJECT
private slots:
    void offsetsMatchTheText_data();
    void offsetsMatchTheText();
};

void CompactLinesTest::offsetsMatchTheText_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("written");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("less than a sample of lines") << 2000 << false;
    QTest::newRow("many samples of lines") << 200'000 << false;
    // A line written as text changes the length of the lines before a
    // sample: every later sample moves.
    QTest::newRow("with lines written as text") << 200'000 << true;
}

void CompactLinesTest::offsetsMatchTheText()
{
    QFETCH(int, bytes);
    QFETCH(bool, written);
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
            lines.writeLine(i, i % 2 == 0 ? QString("written") : QString(300, 'w'));
    const QString text = plainText(lines);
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

QTEST_GUILESS_MAIN(CompactLinesTest)
#include "test_compact_lines.moc"
