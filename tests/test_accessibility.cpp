// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology gets from the window: the decimal view as text,
// its new numbers as they arrive, and the status reason from the keyboard.
#include "compact_view.h"
#include "announced_text.h"
#include "compact_view_accessible.h"
#include "text_view.h"
#include "window_fixture.h"

#include <cstring>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWhatsThis>

namespace {

void receive(TForm1& form, std::initializer_list<int> bytes)
{
    fake::library().received.insert(fake::library().received.end(), bytes);
    form.Timer1Timer();
}

void receive(TForm1& form, const QByteArray& bytes)
{
    fake::library().received.insert(fake::library().received.end(), bytes.begin(), bytes.end());
    form.Timer1Timer();
}

// A told text is the newest lines of what a tick added, after a note of how
// many characters came before them; it checks against the view's text.
void checkTold(const QString& told, const QString& shown, qsizetype added)
{
    static const QRegularExpression note(QStringLiteral("^\\[(\\d+) Zeichen ausgelassen\\]\n"));
    const QRegularExpressionMatch skipped = note.match(told);
    QVERIFY2(skipped.hasMatch(), qPrintable(told.left(100)));
    const QString newest = told.sliced(skipped.capturedLength());
    QVERIFY(newest.size() <= 512);
    QVERIFY(newest.count(u'\n') < 4);
    QVERIFY(shown.endsWith(newest));
    QCOMPARE(skipped.captured(1).toLongLong() + newest.size(), added);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void decimalViewReadsAsText();
    void newNumbersAreTrackedWhereTheyArrive();
    void aFloodIsToldAsItsNewestLines();
    void textViewOffsetsMatchItsText();
    void statusReasonComesWithShiftF1();
};

void AccessibilityTest::decimalViewReadsAsText()
{
    auto form = freshWindow();
    receive(*form, {72, 73, 13, 10});
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(form->MemoBinIn);
    QVERIFY(view);
    QCOMPARE(view->text(QAccessible::Name), QString("Empfangene Bytes dezimal"));
    QCOMPARE(view->role(), QAccessible::EditableText);
    QVERIFY(view->state().readOnly && view->state().multiLine);
    QAccessibleTextInterface* text = view->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, -1), QString("72 73 13 10 "));
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(3, 5), QString("73"));
    QCOMPARE(text->text(9, 100), QString("10 "));
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end).trimmed(), QString("73"));
    QCOMPARE(start, 3);
}

void AccessibilityTest::newNumbersAreTrackedWhereTheyArrive()
{
    auto form = freshWindow();
    const CompactLines& lines = form->MemoBinIn->lines();
    NewTextTracker tracker;
    const auto looked = [&](std::initializer_list<int> bytes) {
        receive(*form, bytes);
        return tracker.look(lines);
    };
    NewTextTracker::Change change = looked({1, 2});
    QCOMPARE(change.position, 0);
    QCOMPARE(change.added, QString("1 2 "));
    // The twentieth 200 takes the line past 80 characters and ends it.
    change = looked({200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
                     200, 200, 200, 200, 200, 200, 200, 200, 200, 200});
    QCOMPARE(change.position, 4);
    QCOMPARE(change.added, QString("200 ").repeated(20) + "\n200 ");
    // Unheard for a tick, the next look takes what is there as known.
    tracker.lapse();
    QVERIFY(!looked({7}).any());
    change = looked({8});
    QCOMPARE(change.position, 4 + 80 + 1 + 4 + 2);
    QCOMPARE(change.added, QString("8 "));
    QCOMPARE(form->MemoBinIn->toPlainText(), "1 2 " + QString("200 ").repeated(20) + "\n200 7 8 ");
    QVERIFY(!looked({}).any());

    form->ClearClick();
    change = looked({});
    QVERIFY(change.emptied);
    QVERIFY(change.added.isEmpty());
    change = looked({9});
    QCOMPARE(change.position, 0);
    QCOMPARE(change.added, QString("9 "));

    // In hex the new bytes are told as the view shows them, where they are
    // in the hex text.
    form->MemoBinIn->setHex(true);
    tracker.lapse();
    QVERIFY(!looked({}).any());
    change = looked({255, 10});
    QCOMPARE(change.position, 3);
    QCOMPARE(change.added, QString("FF 0A "));
}

// However much a tick brings, a screen reader is told its newest lines; a
// tick that brings little is told all of it.
void AccessibilityTest::aFloodIsToldAsItsNewestLines()
{
    auto form = freshWindow();
    const TextLines& text = form->MemoTextIn->lines();
    NewTextTracker decimal;
    receive(*form, QByteArray("ok"));
    QCOMPARE(announcedSince(text, {0, 0}), QString("ok"));
    QCOMPARE(decimal.look(form->MemoBinIn->lines()).added, QString("111 107 "));

    QByteArray flood;
    for (int k = 0; flood.size() < 4 * 1024 * 1024; ++k)
        flood += "line " + QByteArray::number(k) + "\r\n";
    const TextPosition textEnd = text.end();
    const qsizetype textBefore = form->MemoTextIn->toPlainText().size();
    const qsizetype decimalBefore = form->MemoBinIn->toPlainText().size();
    receive(*form, flood);
    const QString shownText = form->MemoTextIn->toPlainText();
    const QString shownDecimal = form->MemoBinIn->toPlainText();
    checkTold(announcedSince(text, textEnd), shownText, shownText.size() - textBefore);
    const NewTextTracker::Change change = decimal.look(form->MemoBinIn->lines());
    QCOMPARE(change.position, decimalBefore);
    checkTold(change.added, shownDecimal, shownDecimal.size() - decimalBefore);

    // Cleared, then a flood in one tick: the decimal view is told it was
    // emptied, with the newest of what it holds anew.
    form->ClearClick();
    receive(*form, flood);
    const NewTextTracker::Change anew = decimal.look(form->MemoBinIn->lines());
    QVERIFY(anew.emptied);
    checkTold(anew.added, form->MemoBinIn->toPlainText(), form->MemoBinIn->toPlainText().size());
    checkTold(announcedSince(text, {0, 0}), form->MemoTextIn->toPlainText(),
              form->MemoTextIn->toPlainText().size());
}

// Every offset a screen reader uses against the view's text: a line that
// wraps, control codes, empty lines, lines the person typed, and the ends of
// lines (an offset at a line's end is that line's, not the next one's).
void AccessibilityTest::textViewOffsetsMatchItsText()
{
    auto form = freshWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    TextView& view = *form->MemoTextIn;
    receive(*form, QByteArray("first\r\n\r\n\x01\x1b tab\tend\r") + QByteArray(64, 'W') + "\r\r\nlast");
    view.select({1, 0}, {1, 0});
    view.insert(QString::fromUtf8("Grüße €\n\n漢字"));
    const QString shown = view.toPlainText();
    QVERIFY(shown.contains(QChar(0x241b)));

    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), shown.size());
    for (qsizetype offset = 0; offset <= shown.size(); ++offset) {
        const auto at = static_cast<int>(offset);
        const qsizetype lineStart = offset == 0 ? 0 : shown.lastIndexOf(u'\n', offset - 1) + 1;
        const TextPosition expected{static_cast<int>(shown.first(offset).count(u'\n')), offset - lineStart};
        text->setCursorPosition(at);
        QCOMPARE(view.caret(), expected);
        QCOMPARE(text->cursorPosition(), at);
        QCOMPARE(view.offsetOf(expected), offset);
        QCOMPARE(text->text(at, text->characterCount()), shown.sliced(offset));
        QCOMPARE(text->text(0, at), shown.first(offset));
        text->setSelection(0, 0, at);
        QCOMPARE(view.selectedText(), shown.first(offset));
        const QRect inView = view.characterRect(expected);
        if (!inView.isEmpty())
            QCOMPARE(text->characterRect(at).topLeft(), view.viewport()->mapToGlobal(inView.topLeft()));
    }
}

void AccessibilityTest::statusReasonComesWithShiftF1()
{
    auto form = freshWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    fake::library().failure = fake::outcome(COM_PERMISSION, 2, "/dev/ttyUSB0");
    std::strcpy(fake::library().failure.group, "dialout");
    fake::library().openResult = 0;
    form->OpenClick();
    QVERIFY2(form->Success->toolTip().contains("sudo usermod -aG dialout $USER"),
             qPrintable(form->Success->toolTip()));
    form->Open->setFocus();
    QTest::keyClick(form->Open, Qt::Key_F1, Qt::ShiftModifier);
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat")
            shown = w;
    QVERIFY2(shown, "no What's This text after Shift+F1");
    QCOMPARE(form->whatsThis(), form->Success->toolTip());
    QWhatsThis::hideText();
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
