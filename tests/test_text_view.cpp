// SPDX-License-Identifier: GPL-3.0-or-later
// The text receive view as a widget: where the caret goes after a tick, what
// input methods and screen readers get, how rows wrap and control codes are
// named. Keys and the mouse are tested under X (tests/e2e/test_text_view.py).
#include "code_page.h"
#include "text_view.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

// Turns the row starts that wrap finds into text that a table can hold. Starts 0 and 8 for "xxx
// xxx xxxx" come back as "xxx xxx |xxxx".
QString rowsOf(const TextMetrics& metrics, const QString& line, qreal width)
{
    std::vector<qsizetype> rows;
    metrics.wrap(line, width, rows);
    QStringList parts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row runs up to the next row's start; the last has no next one and runs to the end of
        // the line.
        const qsizetype end = r + 1 < rows.size() ? rows[r + 1] : line.size();
        parts << line.mid(rows[r], end - rows[r]);
    }
    return parts.join(u'|');
}

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. The tests declare the ReceivedBytes before the view built on it, so that the view is
// destroyed first.
class TextViewTest : public QObject {
    Q_OBJECT
private slots:
    void aTickLeavesTheCaretAtTheNewestWrittenPlace();
    void aLineWithFewerRowsUnderTheTopRowRedrawsSafely();
    void eachTickShowsWhatAFullRedrawWould_data();
    void eachTickShowsWhatAFullRedrawWould();
    void clearStartsTheLinesOverAtTheFirstByte();
    void inputMethodsComposeAndCommit();
    void screenReadersReadTextCaretAndSelection();
    void wrapsAtTheLastBlankThatFits_data();
    void wrapsAtTheLastBlankThatFits();
    void controlCodesAndUndefinedBytesHaveShortNames_data();
    void controlCodesAndUndefinedBytesHaveShortNames();
};

void TextViewTest::aTickLeavesTheCaretAtTheNewestWrittenPlace()
{
    ReceivedBytes received;
    TextView view(received, nullptr);
    view.resize(300, 120);
    view.show();
    TextLines& lines = view.lines();
    for (int i = 0; i < 40; ++i) {
        lines.writeLine(i, QString("line %1").arg(i));
        lines.addEmptyLine();
    }
    lines.flush();
    QCOMPARE(view.caret(), (TextPosition{40, 0}));
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    // Without this the check above could pass with nothing to scroll, 0 being equal to 0.
    QVERIFY(view.verticalScrollBar()->maximum() > 0);

    // The person's caret and selection give way to the next written byte...
    view.select({2, 0}, {5, 3});
    view.verticalScrollBar()->setValue(0);
    lines.appendToLine(3, u"!");
    lines.flush();
    QCOMPARE(view.caret(), (TextPosition{3, 7}));
    QVERIFY(!view.hasSelection());
    // The rectangle of a place out of sight is not valid, so this also shows that the caret is
    // within the view.
    QVERIFY(!view.characterRect(view.caret()).isEmpty());
    // ...but not to reading and counting.
    view.select({1, 0}, {1, 2});
    // The results are dropped on purpose: only whether these calls count as a write matters to the
    // flush below.
    lines.readLine(39);
    lines.lineCount();
    lines.flush();
    QCOMPARE(view.caret(), (TextPosition{1, 2}));
    QVERIFY(view.hasSelection());
}

// The top of the view may be a later row of a wrapped line; a wider view
// leaves the line fewer rows.
void TextViewTest::aLineWithFewerRowsUnderTheTopRowRedrawsSafely()
{
    ReceivedBytes received;
    TextView view(received, nullptr);
    view.resize(120, 60);
    view.show();
    TextLines& lines = view.lines();
    // There is no blank to wrap at, so each row takes as many x as fit and the one line fills far
    // more rows than the view shows.
    lines.writeLine(0, QString(5000, 'x'));
    lines.flush();
    QVERIFY(view.characterRect(view.caret()).isValid());  // scrolled down into the line
    QVERIFY(!view.characterRect({0, 0}).isValid());
    view.resize(4000, 60);
    // Grabbing draws the view at once, at the new width, where the line has far fewer rows than
    // the earlier top row was counted in.
    view.grab();
    // The top left corner must still hit a place inside the line, neither its start nor its end.
    // That needs a line too long for one row even at 4000 pixels.
    QVERIFY(view.positionAtPoint({0, 0}).column > 0);
    QVERIFY(view.positionAtPoint({0, 0}).column < 5000);
}

void TextViewTest::eachTickShowsWhatAFullRedrawWould_data()
{
    QTest::addColumn<QStringList>("ticks");  // "\r" ends a line, as a received 13 does
    QStringList lineATick, partLines, wrapped, pages;
    for (int i = 0; i < 30; ++i) {
        lineATick << QString("line %1\r").arg(i);
        // The two remainders mix the cases: tick 3 is "p3 p3 p3 " with an end of line, tick 5 is
        // "p5 " without one, tick 0 only ends a line, and tick 4 is empty.
        partLines << QString("p%1 ").arg(i).repeated(i % 4) + (i % 3 == 0 ? "\r" : "");
        // 22 copies make 44 characters for a number of one digit and 66 for one of two, before the
        // end of the line.
        wrapped << QString("%1 ").arg(i).repeated(22) + "\r";
        pages << QString("page %1 row\r").arg(i).repeated(11);
    }
    QTest::newRow("a line a tick") << lineATick;
    QTest::newRow("parts of lines, nothing in some ticks") << partLines;
    QTest::newRow("lines wrapped over rows") << wrapped;
    QTest::newRow("a page and more a tick") << pages;
}

// A tick draws only the rows it changed and moves the others: what is on
// the screen after it must be what drawing the whole view gives.
void TextViewTest::eachTickShowsWhatAFullRedrawWould()
{
    QFETCH(QStringList, ticks);
    ReceivedBytes received;
    TextView view(received, nullptr);
    view.resize(300, 120);
    view.show();
    // The screen is read back below, which gives the view's pixels only once the window is really
    // on it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    TextLines& lines = view.lines();
    int line = 0;
    for (const QString& tick : ticks) {
        for (QChar c : tick) {
            // A 13 is written as the character that stands for it, at the end of the line it
            // closes; other characters go in as they are.
            lines.appendToLine(line, c == u'\r' ? QString(codepage::shownCharacter(13)) : QString(c));
            if (c == u'\r') {
                lines.addEmptyLine();
                // Keeps the number in step with the line just added, where the next character
                // belongs, also when a tick stops in the middle of a line.
                ++line;
            }
        }
        lines.flush();
        // Qt paints pending updates from the event loop; without this the screen could still show
        // the tick before.
        QCoreApplication::processEvents();
        // These are the pixels left by all the partial drawing so far, while grab on the next line
        // has the widget draw itself whole into a new picture.
        const QImage shown = view.screen()->grabWindow(view.winId()).toImage();
        const QImage whole = view.grab().toImage();
        // QImage takes pictures of different formats as unequal even if they look the same, so
        // both are brought to one format first.
        QCOMPARE(shown.convertToFormat(whole.format()), whole);
    }
}

// Clear empties the views, then the bytes (as the window does): the next
// line is again a run of the bytes, not a copy of its characters.
void TextViewTest::clearStartsTheLinesOverAtTheFirstByte()
{
    ReceivedBytes received;
    TextView view(received, nullptr);
    TextLines& lines = view.lines();
    const auto receiveLine = [&](const QString& text) {
        const int line = lines.lineCount();
        for (QChar c : text) {
            // The byte is stored first because appendByte is given only the line's number, not the
            // value.
            received.append(static_cast<std::uint8_t>(c.unicode()));
            lines.appendByte(line);
        }
        lines.addEmptyLine();
        lines.flush();
    };
    // Moves the bytes on by four, so that the line after the clearing starts at the first byte
    // only if both sides began again.
    receiveLine("abcd");
    view.clear();
    received.clear();
    receiveLine("xyz");
    QCOMPARE(view.toPlainText(), QString("xyz\n"));
    // A new TextLines over the same bytes gives the size with nothing written; the line "xyz" may
    // add at most 8 bytes to it.
    QVERIFY(lines.heldBytes() <= TextLines(received).heldBytes() + 8);
}

void TextViewTest::inputMethodsComposeAndCommit()
{
    ReceivedBytes received;
    TextView view(received, nullptr);
    view.setPlainText("ab");
    view.select({0, 1}, {0, 1});
    // The cast calls the function by its public declaration in QWidget; being virtual, it still
    // answers for the view.
    QVERIFY(static_cast<QWidget&>(view).inputMethodQuery(Qt::ImEnabled).toBool());
    QInputMethodEvent composing("^", {});
    QApplication::sendEvent(&view, &composing);
    QCOMPARE(view.toPlainText(), QString("ab"));  // shown, not yet text
    // The empty first argument ends the composing, so the "^" goes and only the commit string
    // enters the text, between a and b.
    QInputMethodEvent committed({}, {});
    committed.setCommitString(QString::fromUtf8("ê"));
    QApplication::sendEvent(&view, &committed);
    QCOMPARE(view.toPlainText(), QString::fromUtf8("aêb"));
    QCOMPARE(static_cast<QWidget&>(view).inputMethodQuery(Qt::ImSurroundingText).toString(),
             QString::fromUtf8("aêb"));
    QCOMPARE(static_cast<QWidget&>(view).inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);

    // An input method may replace what precedes the caret.
    QInputMethodEvent replacing({}, {});
    // Start and length count from the caret: from column 2, -1 and 1 take out the one character at
    // column 1, the ê, and E takes its place.
    replacing.setCommitString("E", -1, 1);
    QApplication::sendEvent(&view, &replacing);
    QCOMPARE(view.toPlainText(), QString("aEb"));
}

void TextViewTest::screenReadersReadTextCaretAndSelection()
{
    ReceivedBytes received;
    TextView view(received, nullptr);
    view.setPlainText("first\nsecond");
    view.select({1, 2}, {1, 2});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable && accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(0, 12), QString("first\nsecond"));
    QCOMPARE(text->text(4, 8), QString("t\nse"));
    QCOMPARE(text->cursorPosition(), 8);
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(8, QAccessible::LineBoundary, &start, &end), QString("second"));
    QCOMPARE(start, 6);

    // The end offset is not included: 2 to 7 takes r, s, t, the line end and the first s of
    // "second".
    text->setSelection(0, 2, 7);
    QCOMPARE(view.selectedText(), QString("rst\ns"));
    text->selection(0, &start, &end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 7);
    text->setCursorPosition(3);
    QCOMPARE(view.caret(), (TextPosition{0, 3}));
    // Placing the caret must also drop the selection made above.
    QCOMPARE(text->selectionCount(), 0);
}

void TextViewTest::wrapsAtTheLastBlankThatFits_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("characters");  // how many x fit in the width
    QTest::addColumn<QString>("rows");
    QTest::newRow("fits") << "xxx xx" << 10 << "xxx xx";
    QTest::newRow("after the last blank that fits") << "xxx xxx xxxx" << 8 << "xxx xxx |xxxx";
    QTest::newRow("no blank: after the last character that fits") << "xxxxxxxxxxxx" << 5 << "xxxxx|xxxxx|xx";
    QTest::newRow("blanks hang past the edge") << "xxxx    xx" << 4 << "xxxx    |xx";
    // The width is then half a blank, less than any x. Each row must still take one character, or
    // wrapping would never get on.
    QTest::newRow("one character wider than the row") << "xx" << 0 << "x|x";
}

void TextViewTest::wrapsAtTheLastBlankThatFits()
{
    QFETCH(QString, line);
    QFETCH(int, characters);
    QFETCH(QString, rows);
    QFont font;
    // The expected rows hold only where a blank is narrower than x, which depends on the font.
    font.setFamily("Liberation Sans");
    font.setPixelSize(11);
    TextMetrics metrics;
    metrics.setFont(font);
    // The blank is narrower than x: widths in x leave room for the blanks.
    const qreal width = characters * metrics.advance(u'x') + metrics.advance(u' ') / 2;
    QCOMPARE(rowsOf(metrics, line, width), rows);
}

void TextViewTest::controlCodesAndUndefinedBytesHaveShortNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "SOH";
    QTest::newRow("13") << 13 << "CR";
    QTest::newRow("27") << 27 << "ESC";
    QTest::newRow("31") << 31 << "US";
    QTest::newRow("127") << 127 << "DEL";
    // Windows-1252 gives these five codes no character; the name expected is the code in hex, 81
    // for 129.
    for (int undefined : {129, 141, 143, 144, 157})
        QTest::addRow("%d, undefined", undefined) << undefined << QString::number(undefined, 16).toUpper();
    QTest::newRow("65, a letter") << 65 << "";
    QTest::newRow("128, the euro sign") << 128 << "";
    QTest::newRow("160, no-break space") << 160 << "";
}

void TextViewTest::controlCodesAndUndefinedBytesHaveShortNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    // controlName is asked about the character shown for the code, not the code itself, so this
    // checks that the two functions fit together.
    const QChar shown = codepage::shownCharacter(static_cast<unsigned char>(code));
    QCOMPARE(textmetrics::controlName(shown).toString(), name);
    QFont font;
    font.setPixelSize(11);
    TextMetrics metrics;
    metrics.setFont(font);
    // A character without width could not be seen in its row.
    QVERIFY(metrics.advance(shown) > 0);
}

QTEST_MAIN(TextViewTest)
#include "test_text_view.moc"
