// SPDX-License-Identifier: GPL-3.0-or-later
// A file of decimal numbers: what it sends, and the first token that stops
// it, read whole and read one byte at a time alike.
#include "numbers_file.h"

#include <QTest>

namespace {

// Feeds texts to numbers::Reader in pieces of several sizes and checks that the outcome does not
// depend on where the text is cut. readInPieces drives one reader over the text and gathers bytes,
// line ends and the first bad token into an Outcome. One test covers texts that are read to the
// end, the other texts that must stop, with the line, column and token they stop at.
struct Outcome {
    QByteArray bytes;
    QList<int> lineEnds;
    bool good = true;
    numbers::BadToken bad;
};

// Cuts text into pieces of pieceSize, which must be above zero or the loop would not advance. The
// reader lives across the pieces, as a token may begin in one and end in the next.
Outcome readInPieces(const QByteArray& text, qsizetype pieceSize)
{
    numbers::Reader reader;
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> lineEnds;
    Outcome outcome;
    for (qsizetype at = 0; at < text.size() && outcome.good; at += pieceSize)
        outcome.good = reader.read(
            std::string_view(text.constData() + at, std::min(pieceSize, text.size() - at)), bytes, lineEnds);
    // The last token may have no separator after it, so only finish can settle it: "65" becomes
    // its one byte here. After a failed read the short circuit skips finish and keeps the first
    // failure.
    outcome.good = outcome.good && reader.finish(bytes, lineEnds);
    outcome.bytes =
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    for (std::size_t end : lineEnds)
        outcome.lineEnds << static_cast<int>(end);
    outcome.bad = reader.bad();
    return outcome;
}

}  // namespace

class NumbersFileTest : public QObject {
    Q_OBJECT
private slots:
    void sendsEachNumberAsAByte_data();
    void sendsEachNumberAsAByte();
    void stopsAtTheFirstTokenThatIsNoByte_data();
    void stopsAtTheFirstTokenThatIsNoByte();
};

void NumbersFileTest::sendsEachNumberAsAByte_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("lineEnds");  // bytes sent when each line with numbers ended

    QTest::newRow("empty") << QByteArray() << QByteArray() << QList<int>{};
    QTest::newRow("comments and blank lines only")
        << QByteArray("# a table\n\n   # nothing yet\r\n") << QByteArray() << QList<int>{};
    QTest::newRow("one number") << QByteArray("65") << QByteArray("A") << QList<int>{1};
    QTest::newRow("every separator") << QByteArray("1 2\t3,4;5\n6\r\n7") << QByteArray("\1\2\3\4\5\6\7", 7)
                                     << QList<int>{5, 6, 7};
    QTest::newRow("runs of separators")
        << QByteArray(" ,, ;\t 8 ;;, 9 ,") << QByteArray("\x08\x09") << QList<int>{2};
    // The length is given since a plain literal would end at the first zero byte and leave the
    // expected bytes empty. Leading zeros are allowed, so 000 is 0 and 0255 is 255.
    QTest::newRow("the ends of the range")
        << QByteArray("0 255 000 0255") << QByteArray("\x00\xff\x00\xff", 4) << QList<int>{4};
    QTest::newRow("a comment ends a number")
        << QByteArray("12#13\n14 # 15 16\n# 17\n") << QByteArray("\x0c\x0e") << QList<int>{1, 2};
    QTest::newRow("a comment alone is no line end")
        << QByteArray("1\n# two\n3\n") << QByteArray("\1\3") << QList<int>{1, 2};
    QTest::newRow("bad words in a comment")
        << QByteArray("7 # 256 -1 abc\n") << QByteArray("\7") << QList<int>{1};
    QTest::newRow("no line break at the end")
        << QByteArray("1 2\n3 4") << QByteArray("\1\2\3\4") << QList<int>{2, 4};
}

void NumbersFileTest::sendsEachNumberAsAByte()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, lineEnds);
    // One byte at a time cuts inside every longer token and between CR and LF; the last size,
    // 1048576, takes each text here whole.
    for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(1) << 20}) {
        const Outcome outcome = readInPieces(text, piece);
        QVERIFY2(outcome.good, qPrintable(QString::fromStdString(outcome.bad.token)));
        QCOMPARE(outcome.bytes, bytes);
        QCOMPARE(outcome.lineEnds, lineEnds);
    }
}

void NumbersFileTest::stopsAtTheFirstTokenThatIsNoByte_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("cut");

    // 256 stands behind "65 66 ", six characters, so its column is 7; lines and columns both count
    // from 1.
    QTest::newRow("above 255") << QByteArray("1 2\n3\n65 66 256 67\n") << 3 << 7 << "256" << false;
    QTest::newRow("negative") << QByteArray("-1") << 1 << 1 << "-1" << false;
    QTest::newRow("plus sign") << QByteArray("+5") << 1 << 1 << "+5" << false;
    QTest::newRow("hex") << QByteArray("10, 0x41") << 1 << 5 << "0x41" << false;
    QTest::newRow("fraction") << QByteArray("1.5") << 1 << 1 << "1.5" << false;
    QTest::newRow("a word") << QByteArray("\t\tabc 1") << 1 << 3 << "abc" << false;
    QTest::newRow("thirty digits") << QByteArray(30, '9') << 1 << 1 << QString(30, u'9') << false;
    QTest::newRow("a number run into a letter") << QByteArray("12x") << 1 << 1 << "12x" << false;
    QTest::newRow("the first of two") << QByteArray("300 400") << 1 << 1 << "300" << false;
    QTest::newRow("after CR LF lines") << QByteArray("1\r\n2\r\n  x") << 3 << 3 << "x" << false;
    QTest::newRow("columns count characters") << QByteArray("# äöü\n\"ä\" Ä") << 2 << 1 << "\"ä\"" << false;
    QTest::newRow("after umlauts on the line") << QByteArray("#\nä; ü") << 2 << 1 << "ä" << false;
    // Only the first 40 of the 45 letters are kept, and cut tells that the token went on. The 30
    // nines above stay whole.
    QTest::newRow("a long token is shown cut") << QByteArray(45, 'a') << 1 << 1 << QString(40, u'a') << true;
    QTest::newRow("at the very end, no line break")
        << QByteArray("1 2 3\n4 5 999") << 2 << 5 << "999" << false;
}

void NumbersFileTest::stopsAtTheFirstTokenThatIsNoByte()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, token);
    QFETCH(bool, cut);
    // Single bytes also split the two-byte UTF-8 umlauts, which must still come back whole in the
    // token.
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(1) << 20}) {
        const Outcome outcome = readInPieces(text, piece);
        QVERIFY(!outcome.good);
        QCOMPARE(outcome.bad.line, line);
        QCOMPARE(outcome.bad.column, column);
        QCOMPARE(QString::fromStdString(outcome.bad.token), token);
        QCOMPARE(outcome.bad.cut, cut);
    }
}

QTEST_APPLESS_MAIN(NumbersFileTest)
#include "test_numbers_file.moc"
