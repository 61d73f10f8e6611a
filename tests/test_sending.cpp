// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_input.h"
#include "memo.h"
#include "text_view.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextLayout>
#include <sys/resource.h>

namespace {

// User plus system time of the whole process: 2 s and 500000 µs give 2.5. Waiting adds nothing to
// it, which is what lets a test measure an idle window.
double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec)
           + static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Builds the fake library's call log for these bytes, so {65, 13} becomes SENDBYTE(65),
// SENDBYTE(13). An empty list stands for no calls at all.
QStringList sent(const QList<int>& bytes)
{
    QStringList calls;
    for (int b : bytes)
        calls << QStringLiteral("SENDBYTE(%1)").arg(b);
    return calls;
}

}  // namespace

// Types, pastes and clicks in a fresh window and checks what reaches the fake library. Apart from
// the idle-window and busy-cursor tests, they compare the whole call log, so an extra or misplaced
// call fails as surely as a missing one. The memo's text is checked separately because it can
// differ from what was sent.
class SendingTest : public QObject {
    Q_OBJECT
private slots:
    void decimalMemoSendsTheNumberOnEnter_data();
    void decimalMemoSendsTheNumberOnEnter();
    void textMemoSendsEachKeyFoldedToUpperCase_data();
    void textMemoSendsEachKeyFoldedToUpperCase();
    void inputMethodCharactersGoOutAsTyped_data();
    void inputMethodCharactersGoOutAsTyped();
    void pasteSendsOnlyCtrlV();
    void pasteFromAnEmptyClipboardInsertsNothing();
    void tabMovesTheFocusAndSendsNothing();
    void aLongPastedParagraphCostsAnIdleWindowNothing_data();
    void aLongPastedParagraphCostsAnIdleWindowNothing();
    void clearKeepsTheDigitsTyped();
    void monitorStartSendsSix127EachFollowedByASecond();
    void waitsShowTheBusyCursor();
};

void SendingTest::decimalMemoSendsTheNumberOnEnter_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<QString>("memo");
    // What ByteEntry, the number being collected, holds after the last key; Enter sends it and
    // sets it back to 0.
    QTest::addColumn<int>("byteEntry");

    QTest::newRow("65") << QStringList{"6", "5", "Enter"} << QList<int>{65} << "65\n" << 0;
    // The limit applies to the byte sent, while the memo keeps the 300 as typed.
    QTest::newRow("300 is limited to 255")
        << QStringList{"3", "0", "0", "Enter"} << QList<int>{255} << "300\n"
        << 0;
    QTest::newRow("Enter alone sends 0") << QStringList{"Enter"} << QList<int>{0} << "\n" << 0;
    QTest::newRow("letters ignored") << QStringList{"1", "a", "2", "Enter"} << QList<int>{12} << "1a2\n" << 0;
    // The number grows with the digit keys and is not read back from the memo: 1, 12, then 123,
    // although the memo shows 13.
    QTest::newRow("Backspace removes the digit from the memo only")
        << QStringList{"1", "2", "Backspace", "3", "Enter"} << QList<int>{123} << "13\n"
        << 0;
    // Left puts the caret between the 1 and the 2, so Delete takes the 2 out of the memo; the
    // number still holds 12 when the 3 arrives.
    QTest::newRow("Delete likewise") << QStringList{"1", "2", "Left", "Delete", "3", "Enter"}
                                     << QList<int>{123} << "13\n"
                                     << 0;
    QTest::newRow("no Enter, nothing sent") << QStringList{"4", "2"} << QList<int>{} << "42" << 42;
    // The third digit sends nothing by itself; the number goes out once, on Enter.
    QTest::newRow("127 and Enter sends one 127")
        << QStringList{"1", "2", "7", "Enter"} << QList<int>{127} << "127\n"
        << 0;
    // 9999999999 less twice 4294967296 is 1410065407, still above 255, so 255 is sent.
    QTest::newRow("ten digits wrap, then the limit")
        << QStringList{"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "Enter"} << QList<int>{255}
        << "9999999999\n"
        << 0;
    // 3000000000 wraps below zero, where the limit does not catch it.
    QTest::newRow("wrapped below zero passes")
        << QStringList{"3", "0", "0", "0", "0", "0", "0", "0", "0", "0", "Enter"} << QList<int>{-1294967296}
        << "3000000000\n"
        << 0;
    // The second number starts from 0 again: 2 is sent, not 12.
    QTest::newRow("two numbers") << QStringList{"1", "Enter", "2", "Enter"} << QList<int>{1, 2} << "1\n2\n"
                                 << 0;
}

void SendingTest::decimalMemoSendsTheNumberOnEnter()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, bytes);
    QFETCH(QString, memo);
    QFETCH(int, byteEntry);
    auto form = freshWindow();
    form->show();
    form->MemoBinOut->setFocus();
    pressAll(form->MemoBinOut, keys);
    QCOMPARE(fake::library().calls, sent(bytes));
    QCOMPARE(form->MemoBinOut->toPlainText(), memo);
    QCOMPARE(ByteEntry, byteEntry);
}

// Codes above 96 lose 32 before they are sent, whether or not they are letters; the memo keeps the
// character as typed.
void SendingTest::textMemoSendsEachKeyFoldedToUpperCase_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<QString>("memo");

    QTest::newRow("a and A both 65") << QStringList{"a", "A"} << QList<int>{65, 65} << "aA";
    // 123 to 126 become 91 to 94, the codes of [, \, ] and ^.
    QTest::newRow("braces and tilde")
        << QStringList{"{", "|", "}", "~"} << QList<int>{91, 92, 93, 94} << "{|}~";
    QTest::newRow("96 and below unchanged")
        << QStringList{"`", "@", "1", " "} << QList<int>{96, 64, 49, 32} << "`@1 ";
    QTest::newRow("Enter 13") << QStringList{"x", "Enter"} << QList<int>{88, 13} << "x\n";
    // The b has already gone out as 66, so Backspace is sent as a byte of its own as well as
    // editing the memo.
    QTest::newRow("Backspace 8, and it deletes")
        << QStringList{"a", "b", "Backspace", "c"} << QList<int>{65, 66, 8, 67} << "ac";
    QTest::newRow("Esc 27") << QStringList{"Esc"} << QList<int>{27} << "";
    // The code is the letter's place in the alphabet, A 1 and Z 26, and the memo stays empty.
    QTest::newRow("Ctrl+letter is its control code")
        << QStringList{"Ctrl+A", "Ctrl+Z"} << QList<int>{1, 26} << "";
    // ä is 228 and goes out as 196, ÿ is 255 and goes out as 223.
    QTest::newRow("upper half loses 32") << QStringList{"ä", "ÿ"} << QList<int>{196, 223} << "äÿ";
    // The code page value counts, not the Unicode one: € is 128, less 32 is 96.
    QTest::newRow("euro is 128 in the code page") << QStringList{"€"} << QList<int>{96} << "€";
    // The ? typed after Ω shows that the single 63 is its own, and that Ω was not replaced by a
    // question mark.
    QTest::newRow("outside the code page sends nothing") << QStringList{"Ω", "?"} << QList<int>{63} << "Ω?";
    QTest::newRow("keys without a character send nothing")
        << QStringList{"Left", "Home", "F5", "Delete"} << QList<int>{} << "";
}

void SendingTest::textMemoSendsEachKeyFoldedToUpperCase()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, bytes);
    QFETCH(QString, memo);
    auto form = freshWindow();
    form->show();
    form->MemoTextOut->setFocus();
    pressAll(form->MemoTextOut, keys);
    QCOMPARE(fake::library().calls, sent(bytes));
    QCOMPARE(form->MemoTextOut->toPlainText(), memo);
}

// The bytes follow the same folding as key presses: ê is 234 and goes out as 202, while ^ is 94
// and stays.
void SendingTest::inputMethodCharactersGoOutAsTyped_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<QString>("memo");
    QTest::newRow("dead circumflex and e") << false << QStringList{"ê"} << QList<int>{202} << "ê";
    QTest::newRow("dead circumflex and space") << false << QStringList{"^"} << QList<int>{94} << "^";
    QTest::newRow("acute and grave") << false << QStringList{"á", "à"} << QList<int>{193, 192} << "áà";
    // One commit may hold several characters, and each must be sent: 97 as 65, then 128 as 96.
    QTest::newRow("several characters at once") << false << QStringList{"a€"} << QList<int>{65, 96} << "a€";
    // ĉ has no place in the code page, so it appears in the memo without a byte, and the e after
    // it is still sent as 69.
    QTest::newRow("outside the code page") << false << QStringList{"ĉ", "e"} << QList<int>{69} << "ĉe";
    QTest::newRow("digits count as digits")
        << true << QStringList{"1", "2", "\r"} << QList<int>{12} << "12\n";
}

// Dead keys, Compose and input methods hand the memo committed text, not
// key presses.
void SendingTest::inputMethodCharactersGoOutAsTyped()
{
    QFETCH(bool, decimal);
    QFETCH(QStringList, commits);
    QFETCH(QList<int>, bytes);
    QFETCH(QString, memo);
    auto form = freshWindow();
    form->show();
    QPlainTextEdit* target = decimal ? form->MemoBinOut : form->MemoTextOut;
    target->setFocus();
    for (const QString& commit : commits) {
        // Enter comes as a key press even when the digits are committed as text, so this entry is
        // pressed and not committed.
        if (commit == "\r") {
            press(target, "Enter");
            continue;
        }
        QInputMethodEvent input;
        input.setCommitString(commit);
        // sendEvent returns after the memo has handled the commit, so the checks below need no
        // waiting.
        QApplication::sendEvent(target, &input);
    }
    QCOMPARE(fake::library().calls, sent(bytes));
    QCOMPARE(target->toPlainText(), memo);
}

void SendingTest::pasteSendsOnlyCtrlV()
{
    auto form = freshWindow();
    form->show();
    QApplication::clipboard()->setText("hello");
    press(form->MemoTextOut, "Ctrl+V");
    // V is the 22nd letter, so the key goes out as 22; the five pasted letters reach the memo
    // without being sent.
    QCOMPARE(fake::library().calls, sent({22}));
    QCOMPARE(form->MemoTextOut->toPlainText(), QString("hello"));
}

void SendingTest::pasteFromAnEmptyClipboardInsertsNothing()
{
    auto form = freshWindow();
    form->show();
    QApplication::clipboard()->clear();
    press(form->MemoTextOut, "Ctrl+V");
    press(form->MemoBinOut, "Ctrl+V");
    // The 22 comes from the text memo; the decimal memo sends nothing for Ctrl+V.
    QCOMPARE(fake::library().calls, sent({22}));
    QVERIFY(form->MemoTextOut->toPlainText().isEmpty());

    // Under X an empty clipboard has no data at all, which Qt 6.4 does not check.
    struct PastingMemo : Memo {
        using Memo::canInsertFromMimeData;
        using Memo::insertFromMimeData;
        using Memo::Memo;
    } memo(nullptr);
    // An object without any format is the other kind of empty clipboard, beside the null pointer.
    // The struct makes Memo's protected functions callable, so both kinds can be tried whatever
    // the platform's clipboard delivers.
    const QMimeData nothing;
    QVERIFY(!memo.canInsertFromMimeData(nullptr));
    QVERIFY(!memo.canInsertFromMimeData(&nothing));
    // Inserting is called without asking canInsertFromMimeData first, so it has to withstand null
    // by itself.
    memo.insertFromMimeData(nullptr);
    memo.insertFromMimeData(&nothing);
    QVERIFY(memo.toPlainText().isEmpty());
}

void SendingTest::tabMovesTheFocusAndSendsNothing()
{
    auto form = freshWindow();
    form->show();
    form->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus check below needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->MemoBinOut->setFocus();
    press(form->MemoBinOut, "Tab");
    QCOMPARE(QApplication::focusWidget(), form->MemoTextOut);
    press(form->MemoTextOut, "Tab");
    QVERIFY(fake::library().calls.isEmpty());
    QVERIFY(form->MemoBinOut->toPlainText().isEmpty());
    QVERIFY(form->MemoTextOut->toPlainText().isEmpty());
}

void SendingTest::aLongPastedParagraphCostsAnIdleWindowNothing_data()
{
    QTest::addColumn<QStringList>("afterThePaste");
    QTest::newRow("the caret at its end") << QStringList();
    // Enter and x move the caret to a short line of its own, while the long paragraph above still
    // has to be painted.
    QTest::newRow("the caret on the line after it, in sight") << QStringList{"Enter", "x"};
}

// The caret blinks while the window waits; with a long paragraph behind it
// or in sight, each blink must not lay the paragraph out again.
void SendingTest::aLongPastedParagraphCostsAnIdleWindowNothing()
{
    QFETCH(QStringList, afterThePaste);
    auto form = freshWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // 95325 repeats of 11 characters make 1048575, one short of 1 MiB, with no line break, so all
    // of it is one paragraph.
    QApplication::clipboard()->setText(QString("abcdefghij ").repeated(1024 * 1024 / 11));
    form->MemoTextOut->setFocus();
    // The second round shows that emptying the memo does not lose the setting checked below.
    for (int round = 0; round < 2; ++round) {  // the second after Clear
        press(form->MemoTextOut, "Ctrl+V");
        for (const QString& key : afterThePaste)
            press(form->MemoTextOut, key);
        QTest::qWait(200);  // the first layout after the paste
        const double before = cpuSeconds();
        // The flash time covers the caret both shown and hidden, so this waits for three full
        // blinks.
        QTest::qWait(3 * QGuiApplication::styleHints()->cursorFlashTime());
        const double used = cpuSeconds() - before;
        // The time depends on the machine, so it is merely logged; the test passes or fails by the
        // layout's cache setting.
        qInfo("CPU of an idle window holding 1 MiB in one paragraph: %.3f s over 3 blinks", used);
        // Each blink paints the paragraph; a layout that keeps no glyphs
        // between paints shapes the whole paragraph again at the next.
        QVERIFY(form->MemoTextOut->document()->firstBlock().layout()->cacheEnabled());
        form->ClearClick();
    }
}

void SendingTest::clearKeepsTheDigitsTyped()
{
    auto form = freshWindow();
    form->show();
    pressAll(form->MemoBinOut, {"1", "2"});
    // Clear empties the memo but leaves the 12 already collected, so 3 and Enter send 123 and not
    // 3.
    form->ClearClick();
    pressAll(form->MemoBinOut, {"3", "Enter"});
    QCOMPARE(fake::library().calls, sent({123}));
}

void SendingTest::monitorStartSendsSix127EachFollowedByASecond()
{
    auto form = freshWindow();
    form->show();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QStringList expected;
    // Byte and pause must alternate: six bytes followed by six pauses would make the same calls
    // but fail the comparison.
    for (int i = 0; i < 6; ++i)
        expected << "SENDBYTE(127)"
                 << "DELAY(1000.0)";
    QCOMPARE(fake::library().calls, expected);
    QVERIFY(form->MemoTextIn->toPlainText().isEmpty());
}

void SendingTest::waitsShowTheBusyCursor()
{
    auto form = freshWindow();
    QList<Qt::CursorShape> shapes;
    // Runs inside the fake's delays, the one moment at which the cursor of a wait can be seen; the
    // arrow stands for no override at all.
    fake::library().duringDelay = [&shapes] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes << (cursor ? cursor->shape() : Qt::ArrowCursor);
    };
    form->Button3Click();
    form->Button2Click();
    // Button3Click waits six times, once after each 127, and Button2Click adds the seventh.
    QCOMPARE(shapes, QList<Qt::CursorShape>(7, Qt::WaitCursor));
    // Overrides are stacked in Qt, so one left unrestored would keep the busy cursor after the
    // waits.
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(SendingTest)
#include "test_sending.moc"
