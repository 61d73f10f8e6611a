// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view.h"
#include "text_view.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using Bytes = QList<int>;

namespace {

// Gives the Unicode control picture expected for a code: 13 becomes U+240D, while 127 has its
// picture outside the run, at U+2421. It holds only for 0 to 31 and 127; other codes would land on
// unrelated characters.
QString ctl(int code) { return QString(QChar(char16_t(code == 127 ? 0x2421 : 0x2400 + code))); }

// Queues all the bytes first and then runs one tick by calling the handler directly, so a test
// needs neither a running timer nor an open port, and the views are up to date on return.
void receive(TForm1& form, const Bytes& bytes)
{
    for (int b : bytes)
        fake::library().received.push_back(b);
    form.Timer1Timer();
}

Bytes repeated(int byte, int times) { return Bytes(times, byte); }

// Empty parts are kept, so a trailing "" in an expected list means that the view has already begun
// a new, still empty line. An empty view gives one "" and not an empty list.
QStringList linesOf(const QString& text) { return text.split('\n'); }

}  // namespace

// The tests feed bytes through the fake library and compare the two views with BinLine and
// TextLine, the indexes of the line each view is writing to. These counters live outside the form,
// so each test begins with freshWindow.
class ReceivePollTest : public QObject {
    Q_OBJECT
private slots:
    void showsEachByteInBothViews_data();
    void showsEachByteInBothViews();
    void decimalLinesHoldWholeEntriesUpTo84Characters();
    void showsAll256ByteValues();
    void bytesArrivingDuringTheTickAreShownInIt();
    void userLinesInTheTextViewAreNotNoticed();
    void deletedCurrentTextLineSwallowsCharacters();
    void aLineThePersonPastedIntoKeepsAllOfIt();
    void clearWhileOpenStartsBothViewsAtLineZero();
    void copiesTheModemInputs_data();
    void copiesTheModemInputs();
    void userClickOnAnInputBoxLastsUntilTheNextTick();
    void bothViewsFollowTheNewestLine();
};

void ReceivePollTest::showsEachByteInBothViews_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QStringList>("decimal");
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("binLine");
    QTest::addColumn<int>("textLine");

    QTest::newRow("72 73 13 10") << Bytes{72, 73, 13, 10} << QStringList{"72 73 13 10 "}
                                 << QStringList{"HI" + ctl(13), ""} << 0 << 1;
    QTest::newRow("a 0 adds nothing to the text")
        << Bytes{65, 0, 66} << QStringList{"65 0 66 "} << QStringList{"AB"} << 0 << 0;
    QTest::newRow("10 only in the decimal view")
        << Bytes{10, 10} << QStringList{"10 10 "} << QStringList{""} << 0 << 0;
    QTest::newRow("65 printable end the line")
        << repeated('x', 65) << QStringList{} << QStringList{QString(65, 'x'), ""} << 3 << 1;
    QTest::newRow("66th starts line 1")
        << repeated('x', 66) << QStringList{} << QStringList{QString(65, 'x'), "x"} << 3 << 1;
    // Two reasons to end the line meet on one byte here, the 65th character and the 13, yet
    // TextLine may rise by just one.
    QTest::newRow("13 as 65th ends the line once") << repeated('x', 64) + Bytes{13} << QStringList{}
                                                   << QStringList{QString(64, 'x') + ctl(13), ""} << 3 << 1;
    QTest::newRow("13 as 66th starts a line of its own")
        << repeated('x', 65) + Bytes{13} << QStringList{} << QStringList{QString(65, 'x'), ctl(13), ""} << 3
        << 2;
    QTest::newRow("control codes drawn as pictures, one per byte")
        << Bytes{1, 9, 27, 31, 127} << QStringList{"1 9 27 31 127 "}
        << QStringList{ctl(1) + ctl(9) + ctl(27) + ctl(31) + ctl(127)} << 0 << 0;
    // Byte 0x80 must come out as the euro sign; taken as a plain Unicode value it would be an
    // invisible control character.
    QTest::newRow("upper half in the code page") << Bytes{0xC4, 0x80, 0xFF} << QStringList{"196 128 255 "}
                                                 << QStringList{QString::fromUtf8("Ä€ÿ")} << 0 << 0;
}

void ReceivePollTest::showsEachByteInBothViews()
{
    QFETCH(Bytes, bytes);
    QFETCH(QStringList, decimal);
    QFETCH(QStringList, text);
    QFETCH(int, binLine);
    QFETCH(int, textLine);
    auto form = freshWindow();
    receive(*form, bytes);
    // Rows with long input leave the decimal list empty, and for them BinLine alone stands for the
    // decimal view.
    if (!decimal.isEmpty())
        QCOMPARE(linesOf(form->MemoBinIn->toPlainText()), decimal);
    QCOMPARE(linesOf(form->MemoTextIn->toPlainText()), text);
    QCOMPARE(BinLine, binLine);
    QCOMPARE(TextLine, textLine);
}

void ReceivePollTest::decimalLinesHoldWholeEntriesUpTo84Characters()
{
    auto form = freshWindow();
    // Twenty entries make exactly 80 characters, which does not end the line; the 21st takes it to
    // 84 and does. The new line is begun at once, so BinLine is 1 before a 22nd byte arrives.
    receive(*form, repeated(200, 21));
    QCOMPARE(linesOf(form->MemoBinIn->toPlainText()), (QStringList{QString("200 ").repeated(21), ""}));
    QCOMPARE(BinLine, 1);
    receive(*form, {200});
    QCOMPARE(linesOf(form->MemoBinIn->toPlainText()).value(1), QString("200 "));
    QCOMPARE(BinLine, 1);
}

void ReceivePollTest::showsAll256ByteValues()
{
    auto form = freshWindow();
    Bytes all;
    for (int b = 0; b < 256; ++b)
        all << b;
    receive(*form, all);

    // Decimal: every entry once, in order; a line ends after the entry that
    // took it past 80 characters.
    const QStringList decimal = linesOf(form->MemoBinIn->toPlainText());
    QString entries;
    for (int b = 0; b < 256; ++b)
        entries += QString::number(b) + ' ';
    QCOMPARE(decimal.join(QString()), entries);
    // The last line is left out because it is still being filled and may have any length up to 80.
    for (qsizetype i = 0; i + 1 < decimal.size(); ++i) {
        const QString& line = decimal[i];
        QVERIFY2(line.size() > 80 && line.size() <= 84, qPrintable(line));
        // Searching from the last but one character skips the line's final space and finds the one
        // before the last entry, so "198 199 200 " is cut to "198 199 ". That rest must not exceed
        // 80, or the line should have ended an entry earlier.
        const QString withoutLastEntry = line.left(line.lastIndexOf(' ', -2) + 1);
        QVERIFY(withoutLastEntry.size() <= 80);
    }
    QCOMPARE(BinLine, decimal.size() - 1);

    // Text: 1 to 13 without 10 on the first line, then lines of 65.
    const QStringList text = linesOf(form->MemoTextIn->toPlainText());
    QCOMPARE(text.size(), 5);
    QCOMPARE(text[0].size(), 12);
    QVERIFY(text[0].endsWith(ctl(13)));
    QCOMPARE(text[1].size(), 65);
    QCOMPARE(text[3].size(), 65);
    QCOMPARE(text[4].size(), 242 - 3 * 65);
    QCOMPARE(TextLine, 4);
    QCOMPARE(text[4].back(), QChar(0xFF));
}

void ReceivePollTest::bytesArrivingDuringTheTickAreShownInIt()
{
    auto form = freshWindow();
    int arrivals = 3;
    // The queue is empty when the tick starts, and the hook adds a byte only when it finds the
    // queue empty, three times in all. A tick that took the number of waiting bytes just once
    // could not show all three.
    fake::library().beforeInBuffer = [&arrivals] {
        if (fake::library().received.empty() && arrivals-- > 0)
            fake::library().received.push_back('a');
    };
    form->Timer1Timer();
    QCOMPARE(form->MemoTextIn->toPlainText(), QString("aaa"));
    QCOMPARE(fake::library().calls.filter("READBYTE").size(), 3);
}

void ReceivePollTest::userLinesInTheTextViewAreNotNoticed()
{
    auto form = freshWindow();
    receive(*form, {'a', 'b'});
    form->MemoTextIn->setPlainText("ab\nuser one\nuser two");
    receive(*form, {'c', 13, 'd'});
    QCOMPARE(linesOf(form->MemoTextIn->toPlainText()),
             (QStringList{"abc" + ctl(13), "user oned", "user two", ""}));
    QCOMPARE(TextLine, 1);
}

void ReceivePollTest::deletedCurrentTextLineSwallowsCharacters()
{
    auto form = freshWindow();
    receive(*form, {'a', 13, 'b', 13, 'c'});
    QCOMPARE(TextLine, 2);
    form->MemoTextIn->setPlainText("kept");
    receive(*form, repeated('z', 70) + Bytes{13, 'y', 13});
    QCOMPARE(form->MemoTextIn->toPlainText(), QString("kept\n\n"));
    QCOMPARE(TextLine, 4);
    form->ClearClick();
    receive(*form, {'q'});
    QCOMPARE(form->MemoTextIn->toPlainText(), QString("q"));
}

// The next byte after a long paste goes to the end of the whole line, which
// is then longer than 64 characters and ends.
void ReceivePollTest::aLineThePersonPastedIntoKeepsAllOfIt()
{
    auto form = freshWindow();
    receive(*form, {'A', 'B'});
    TextView& view = *form->MemoTextIn;
    // Both ends of the selection are the end of the text, so the insertion replaces nothing and
    // lengthens the current line.
    view.select(view.lines().end(), view.lines().end());
    const QString pasted(5000, u'y');
    view.insert(pasted);
    receive(*form, {'C', 'D'});
    QCOMPARE(linesOf(view.toPlainText()), (QStringList{"AB" + pasted + "C", "D"}));
    QCOMPARE(TextLine, 1);
}

void ReceivePollTest::clearWhileOpenStartsBothViewsAtLineZero()
{
    auto form = freshWindow();
    form->OpenClick();
    receive(*form, repeated('A', 100));
    form->ClearClick();
    QVERIFY(form->Timer1->isActive());
    QCOMPARE(fake::callsWithoutPolling().filter("CLOSECOM").size(), 0);
    receive(*form, {'B'});
    QCOMPARE(form->MemoBinIn->toPlainText(), QString("66 "));
    QCOMPARE(form->MemoTextIn->toPlainText(), QString("B"));
}

void ReceivePollTest::copiesTheModemInputs_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("checked");
    QTest::newRow("1 is active") << 1 << true;
    QTest::newRow("0 is inactive") << 0 << false;
    QTest::newRow("2 is inactive") << 2 << false;
    QTest::newRow("-1 (cannot tell) is inactive") << -1 << false;
}

void ReceivePollTest::copiesTheModemInputs()
{
    QFETCH(int, result);
    QFETCH(bool, checked);
    auto form = freshWindow();
    // The boxes start out opposite to the expected state, so a tick that leaves them alone fails
    // in each row.
    for (QCheckBox* box : {form->CTSin, form->DSRin, form->RIin, form->DCDin})
        box->setChecked(!checked);
    fake::library().cts = fake::library().dsr = fake::library().ri = fake::library().dcd = result;
    form->Timer1Timer();
    for (QCheckBox* box : {form->CTSin, form->DSRin, form->RIin, form->DCDin})
        QCOMPARE(box->isChecked(), checked);

    // With CTS alone active, boxes that all copied the same input would be found out, which equal
    // values above cannot show.
    fake::library().cts = 1;
    fake::library().dsr = fake::library().ri = fake::library().dcd = 0;
    form->Timer1Timer();
    QVERIFY(form->CTSin->isChecked());
    QVERIFY(!form->DSRin->isChecked() && !form->RIin->isChecked() && !form->DCDin->isChecked());
    // The last "CTS()" in the log belongs to the second tick; the four entries from there must be
    // the four inputs in this order with nothing between them.
    const QStringList order = fake::library().calls.mid(fake::library().calls.lastIndexOf("CTS()"), 4);
    QCOMPARE(order, (QStringList{"CTS()", "DSR()", "RI()", "DCD()"}));
}

void ReceivePollTest::userClickOnAnInputBoxLastsUntilTheNextTick()
{
    auto form = freshWindow();
    form->show();
    QTest::mouseClick(form->DSRin, Qt::LeftButton);
    QVERIFY(form->DSRin->isChecked());  // no poll yet: the click stays
    form->OpenClick();
    form->Timer1Timer();
    QVERIFY(!form->DSRin->isChecked());
    form->CloseClick();
    QTest::mouseClick(form->DSRin, Qt::LeftButton);
    QVERIFY(form->DSRin->isChecked());
    // Neither click on the box may reach the library: apart from polling, the log holds only what
    // opening and closing caused.
    QCOMPARE(fake::callsWithoutPolling(),
             (QStringList{"OPENCOM(COM2:1200,N,7 ,2)", "TIMEOUTS(2)", "CLOSECOM()"}));
}

void ReceivePollTest::bothViewsFollowTheNewestLine()
{
    auto form = freshWindow();
    form->show();
    receive(*form, repeated(123, 2000));
    QScrollBar* rows = form->MemoBinIn->verticalScrollBar();
    QCOMPARE(rows->value(), rows->maximum());
    // Without this, a view in which everything fits would pass the comparison above with 0 equal
    // to 0.
    QVERIFY(rows->maximum() > 0);
    // The text view already holds the 2000 characters '{' of code 123, so it now has 5000
    // characters: 76 full lines of 65 and 60 characters on the last.
    receive(*form, repeated('w', 3000));
    QCOMPARE(form->MemoTextIn->caret(), form->MemoTextIn->lines().end());
    QScrollBar* textRows = form->MemoTextIn->verticalScrollBar();
    QCOMPARE(textRows->value(), textRows->maximum());
}

// The tests build real widgets, so they need the application object that QTEST_MAIN creates.
QTEST_MAIN(ReceivePollTest)
#include "test_receive_poll.moc"
