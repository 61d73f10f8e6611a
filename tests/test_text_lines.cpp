// SPDX-License-Identifier: GPL-3.0-or-later
// The text view's store: lines kept as runs of the received bytes where they
// are those bytes, and edited like a text document.
#include "code_page.h"
#include "text_lines.h"

#include <QRandomGenerator>
#include <QTest>

Q_DECLARE_METATYPE(TextPosition)

namespace {

// The receive poll's text half, byte by byte; each byte is stored before
// the text view's line rule runs.
struct Poll {
    ReceivedBytes received;
    TextLines text{received};
    int line = 0;
    QStringList expected{""};  // the same rules on plain strings

    void feed(const QByteArray& bytes)
    {
        for (const char c : bytes) {
            const auto b = static_cast<std::uint8_t>(c);
            received.append(b);
            const QChar shown = codepage::shownCharacter(b);
            qsizetype length = b != 10 ? text.appendByte(line) : text.readLength(line);
            QCOMPARE(length, text.readLine(line).size());
            if (b == 13) {
                text.addEmptyLine();
                ++line;
                length = text.readLength(line);
            }
            if (length > 64) {
                text.addEmptyLine();
                ++line;
            }
            if (b != 10 && b != 0)
                expected.last() += shown;
            if (b == 13 || expected.last().size() > 64)
                expected << QString();
        }
        text.flush();
    }
    void clear()
    {
        text.clear();
        received.clear();
        line = 0;
        expected = {""};
    }
};

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(random.bounded(256));
    return bytes;
}

// Printable lines of 20 to 79 characters, each ended by 13 10.
QByteArray textLines(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes;
    while (bytes.size() < size) {
        const int length = random.bounded(20, 80);
        for (int k = 0; k < length; ++k)
            bytes += static_cast<char>(random.bounded(32, 127));
        bytes += "\r\n";
    }
    return bytes;
}

// What an empty store holds, which no line costs.
qsizetype emptyHeld()
{
    static const ReceivedBytes none;
    return TextLines(none).heldBytes();
}

}  // namespace

class TextLinesTest : public QObject {
    Q_OBJECT
private slots:
    void receivedLinesReadBackAsShownAndStayCompact_data();
    void receivedLinesReadBackAsShownAndStayCompact();
    void clearStartsOverAtTheFirstByte();
    void editsReplaceBetweenTwoPositions_data();
    void editsReplaceBetweenTwoPositions();
    void editedLinesKeepCharactersTheCodePageLacks();
    void randomEditsMatchAPlainString();
    void typingIntoALineTakesNoMoreRoomThanTheLine();
    void receivingGoesOnAfterAnEdit();
    void bytesReceivedIntoAnEditedLineStayBytes();
};

void TextLinesTest::receivedLinesReadBackAsShownAndStayCompact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    QTest::newRow("every byte value") << every;
    QTest::newRow("text lines over many chunks") << textLines(300'000, 1);
    QTest::newRow("random bytes over many chunks") << randomBytes(300'000, 2);
    // Codes that never reach the view, in runs longer than a line's record
    // could count, between the characters of one line.
    QTest::newRow("long runs of 0 and 10 inside a line")
        << QByteArray("ab") + QByteArray(70'000, '\0') + "cd" + QByteArray(20'000, '\n') + "e\r" + "f";
    QTest::newRow("13 as the 65th character ends the line once") << QByteArray(64, 'x') + "\r" + "y";
}

void TextLinesTest::receivedLinesReadBackAsShownAndStayCompact()
{
    QFETCH(QByteArray, bytes);
    Poll poll;
    poll.feed(bytes);
    QCOMPARE(poll.text.lines(), poll.expected.size());
    QCOMPARE(poll.text.text(), poll.expected.join(u'\n'));
    QCOMPARE(poll.text.characters(), poll.text.text().size() - (poll.text.lines() - 1));
    // Where each line begins, twice, two bytes each, in lists that may hold
    // as much again spare (and a block's start where a line is longer than
    // 16 bits can count); nothing per byte.
    QVERIFY2(
        poll.text.heldBytes() <= emptyHeld() + 8 * poll.text.lines() + 64,
        qPrintable(QString("%1 bytes held for %2 lines").arg(poll.text.heldBytes()).arg(poll.text.lines())));
}

void TextLinesTest::clearStartsOverAtTheFirstByte()
{
    Poll poll;
    poll.feed(textLines(100'000, 3));
    poll.clear();
    poll.feed("one\r\ntwo\r\n");
    QCOMPARE(poll.text.text(), poll.expected.join(u'\n'));
    QVERIFY(poll.text.heldBytes() <= emptyHeld() + 8 * 2);
}

void TextLinesTest::editsReplaceBetweenTwoPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextPosition>("from");
    QTest::addColumn<TextPosition>("to");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("result");
    QTest::addColumn<TextPosition>("end");
    QTest::newRow("typing inside a line") << "abc\ndef" << TextPosition{0, 1} << TextPosition{0, 1} << "X"
                                          << "aXbc\ndef" << TextPosition{0, 2};
    QTest::newRow("a break splits a line") << "abc\ndef" << TextPosition{0, 1} << TextPosition{0, 1} << "\n"
                                           << "a\nbc\ndef" << TextPosition{1, 0};
    QTest::newRow("a break in the last line")
        << "abc\ndef" << TextPosition{1, 3} << TextPosition{1, 3} << "\n"
        << "abc\ndef\n"
        << TextPosition{2, 0};
    QTest::newRow("deleting a break joins two lines")
        << "abc\ndef\nghi" << TextPosition{0, 3} << TextPosition{1, 0} << ""
        << "abcdef\nghi" << TextPosition{0, 3};
    QTest::newRow("deleting into the last line")
        << "abc\ndef\nghi" << TextPosition{0, 1} << TextPosition{2, 2} << ""
        << "ai" << TextPosition{0, 1};
    QTest::newRow("deleting everything") << "abc\ndef" << TextPosition{0, 0} << TextPosition{1, 3} << ""
                                         << "" << TextPosition{0, 0};
    QTest::newRow("pasting CR LF, CR and LF as one break each")
        << "ab" << TextPosition{0, 1} << TextPosition{0, 1} << "1\r\n2\r3\n4"
        << "a1\n2\n3\n4b" << TextPosition{3, 1};
    QTest::newRow("a selection over lines replaced")
        << "abc\ndef\nghi" << TextPosition{0, 2} << TextPosition{1, 1} << "XY\nZ"
        << "abXY\nZef\nghi" << TextPosition{1, 1};
}

void TextLinesTest::editsReplaceBetweenTwoPositions()
{
    QFETCH(QString, text);
    QFETCH(TextPosition, from);
    QFETCH(TextPosition, to);
    QFETCH(QString, inserted);
    QFETCH(QString, result);
    QFETCH(TextPosition, end);
    ReceivedBytes none;
    TextLines lines(none);
    lines.setText(text);
    QCOMPARE(lines.text(), text);
    QCOMPARE(lines.replace(from, to, inserted), end);
    QCOMPARE(lines.text(), result);
    QCOMPARE(lines.characters(), result.size() - result.count(u'\n'));
    QCOMPARE(lines.text(from, end), QString(inserted).replace("\r\n", "\n").replace(u'\r', u'\n'));
}

void TextLinesTest::editedLinesKeepCharactersTheCodePageLacks()
{
    ReceivedBytes none;
    TextLines lines(none);
    const QString wide = QString(20'000, u'w');  // longer than a packed line
    const QString text = QString::fromUtf8("Grüße €\n漢字 \u2400\n") + wide + "\nlast";
    lines.setText(text);
    QCOMPARE(lines.text(), text);
    QCOMPARE(lines.readLine(2), wide);
    QCOMPARE(lines.lineLength(2), wide.size());
    QCOMPARE(lines.lineCount(), 4);
    // Deleting everything gives back what the lines held.
    lines.replace({0, 0}, lines.end(), u"");
    QVERIFY2(lines.heldBytes() <= emptyHeld() + 64, qPrintable(QString::number(lines.heldBytes())));
}

// Edits anywhere, mixed with received lines, against the same edits on a
// plain string.
void TextLinesTest::randomEditsMatchAPlainString()
{
    Poll poll;
    QString model;
    QRandomGenerator random(7);
    const QStringList pieces = {
        "a", "xyz", "\n", "1\n2", "\r\n", QString::fromUtf8("€ü漢"), QString(QChar(0x240D)), ""};
    const auto positionOf = [&](qsizetype offset) {
        const qsizetype lineStart = offset == 0 ? 0 : model.lastIndexOf(u'\n', offset - 1) + 1;
        return TextPosition{static_cast<int>(model.first(lineStart).count(u'\n')), offset - lineStart};
    };
    for (int step = 0; step < 3000; ++step) {
        const qsizetype lastLine = model.size() - (model.lastIndexOf(u'\n') + 1);
        if (random.bounded(4) == 0 && lastLine < 63) {
            poll.line = poll.text.lines() - 1;
            QByteArray line(random.bounded(0, 64 - lastLine), 'r');  // short of the 64-character rule
            line += '\r';
            poll.feed(line);
            for (const char c : line)
                model += codepage::shownCharacter(static_cast<unsigned char>(c));
            model += u'\n';
        } else {
            qsizetype from = random.bounded(model.size() + 1);
            qsizetype to = std::min(model.size(), from + random.bounded(12));
            const QString piece = pieces[random.bounded(pieces.size())];
            poll.text.replace(positionOf(from), positionOf(to), piece);
            model.replace(from, to - from, QString(piece).replace("\r\n", "\n"));
        }
        QCOMPARE(poll.text.text(), model);
        QCOMPARE(poll.text.lines(), model.count(u'\n') + 1);
        QCOMPARE(poll.text.characters(), model.size() - model.count(u'\n'));
        // Positions through the text and line and column, both ways.
        for (int k = 0; k < 3; ++k) {
            const qsizetype offset = random.bounded(model.size() + 1);
            QCOMPARE(poll.text.positionAt(offset), positionOf(offset));
            QCOMPARE(poll.text.offsetOf(positionOf(offset)), offset);
        }
    }
}

// Typing into a line, a character at a time, keeps it as its own text; no
// keystroke leaves anything behind (the text's spare room aside).
void TextLinesTest::typingIntoALineTakesNoMoreRoomThanTheLine()
{
    ReceivedBytes none;
    TextLines lines(none);
    lines.setText(u"first\nsecond\nlast");
    for (int k = 0; k < 1000; ++k)
        lines.replace({0, 5 + k}, {0, 5 + k}, u"x");
    for (int k = 0; k < 1000; ++k)
        lines.replace({1, 0}, {1, 0}, u"y");
    QCOMPARE(lines.readLine(0), "first" + QString(1000, 'x'));
    QCOMPARE(lines.readLine(1), QString(1000, 'y') + "second");
    const qsizetype lines012 = 2 * (1005 + 1006 + 4) + 3 * qsizetype(sizeof(QString) + sizeof(int));
    QVERIFY2(lines.heldBytes() <= emptyHeld() + 2 * lines012,
             qPrintable(QString("%1 bytes held").arg(lines.heldBytes())));
}

// The poll's bytes go on into the store after the person split or joined
// lines: what was received and what was typed both read back.
void TextLinesTest::receivingGoesOnAfterAnEdit()
{
    Poll poll;
    poll.feed("first\r\nsecond part");
    poll.text.replace({1, 6}, {1, 6}, u"\n");
    poll.expected = {"first" + QString(QChar(0x240D)), "second", " part"};
    ++poll.line;
    poll.feed(" goes on\r\nthird\r\n");
    QCOMPARE(poll.text.text(), poll.expected.join(u'\n'));
    poll.text.replace({0, 0}, {2, 0}, u"");
    QCOMPARE(poll.text.readLine(0), " part goes on" + QString(QChar(0x240D)));
    poll.line = 2;
    poll.feed("fourth\r");
    QCOMPARE(poll.text.readLine(2), "fourth" + QString(QChar(0x240D)));
}

// An edited line is pieces over the bytes and the typed text: what the poll
// appends to it after the edit extends its piece of the bytes, and costs no
// characters of the line's own.
void TextLinesTest::bytesReceivedIntoAnEditedLineStayBytes()
{
    Poll poll;
    poll.feed("abc");
    poll.text.replace({0, 1}, {0, 1}, u"X");
    poll.expected = {"aXbc"};
    poll.feed("d");
    const qsizetype held = poll.text.heldBytes();
    poll.feed(QByteArray(59, 'z'));  // up to the 64-character rule
    QCOMPARE(poll.text.text(), poll.expected.join(u'\n'));
    QCOMPARE(poll.text.readLine(0), "aXbcd" + QString(59, 'z'));
    QCOMPARE(poll.text.heldBytes(), held);
    poll.feed("\r\nnext\r");
    QCOMPARE(poll.text.text(), poll.expected.join(u'\n'));
}

QTEST_GUILESS_MAIN(TextLinesTest)
#include "test_text_lines.moc"
