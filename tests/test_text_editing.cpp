// SPDX-License-Identifier: GPL-3.0-or-later
// The text receive view edits as Qt's own text field does: one table of
// keys and clicks, each row run on a QPlainTextEdit and on the view, and
// both must end with the text, caret and selection the row gives.
#include "text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <cmath>

namespace {

// What a row does, in words: "BS", "Del", "Left", "C-Right", "S-C-Left",
// "type:abc", "paste:abc", "dclick:5", "tclick:14" (positions count
// through the text, a break one).
struct Step {
    QString what;
    QString argument;
};

QList<Step> stepsOf(const QString& script)
{
    QList<Step> steps;
    for (const QString& word : script.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = word.indexOf(u':');
        // A blank to type is written "\\ " in the table, and comes here as U+00A0.
        QString argument = colon < 0 ? QString() : word.sliced(colon + 1).replace(u'\u00a0', u' ');
        steps.append({colon < 0 ? word : word.first(colon), argument});
    }
    return steps;
}

bool keyOf(QString name, Qt::Key& key, Qt::KeyboardModifiers& modifiers)
{
    modifiers = {};
    while (name.size() > 2 && name[1] == u'-') {
        if (name[0] == u'C')
            modifiers |= Qt::ControlModifier;
        else if (name[0] == u'S')
            modifiers |= Qt::ShiftModifier;
        name = name.sliced(2);
    }
    static const QHash<QString, Qt::Key> keys = {
        {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete},  {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right},  {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
        {"Home", Qt::Key_Home},    {"End", Qt::Key_End},     {"Ret", Qt::Key_Return},
        {"z", Qt::Key_Z},          {"y", Qt::Key_Y},         {"v", Qt::Key_V},
        {"x", Qt::Key_X},          {"k", Qt::Key_K},         {"e", Qt::Key_E},
        {"u", Qt::Key_U},          {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown},
    };
    key = keys.value(name, Qt::Key_unknown);
    return key != Qt::Key_unknown;
}

// The same steps on either widget; where it reads a position's place.
template <typename Widget, typename PlaceOf>
void play(Widget& widget, QWidget* surface, const QString& script, PlaceOf placeOf)
{
    for (const Step& step : stepsOf(script)) {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        if (step.what == "type") {
            QTest::keyClicks(&widget, step.argument);
        } else if (step.what == "paste") {
            QApplication::clipboard()->setText(step.argument);
            QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
        } else if (step.what == "dclick" || step.what == "tclick") {
            const QPoint at = placeOf(step.argument.toInt());
            QTest::mouseDClick(surface, Qt::LeftButton, {}, at);
            if (step.what == "tclick")
                QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        } else if (step.what == "click") {
            QTest::mouseClick(surface, Qt::LeftButton, {}, placeOf(step.argument.toInt()));
        } else if (keyOf(step.what, key, modifiers)) {
            QTest::keyClick(&widget, key, modifiers);
        } else {
            QFAIL(qPrintable("no such step: " + step.what));
        }
    }
}

struct Outcome {
    QString text;
    int anchor = 0;
    int caret = 0;
    int top = -1;  // where the first row in sight starts, where a row gives it
    bool operator==(const Outcome&) const = default;
};

char* toString(const Outcome& outcome)
{
    QString shown;
    // A long text only by its start and length: the positions after it must show.
    const QString text = outcome.text.size() > 40
                             ? outcome.text.first(20) + QString("...(%1 units)").arg(outcome.text.size())
                             : outcome.text;
    for (QChar c : text)
        shown +=
            c.unicode() < 0x7f && c.unicode() >= 0x20 ? QString(c) : QString("<%1>").arg(c.unicode(), 0, 16);
    return qstrdup(qPrintable(QString("\"%1\" anchor %2 caret %3 top %4")
                                  .arg(shown)
                                  .arg(outcome.anchor)
                                  .arg(outcome.caret)
                                  .arg(outcome.top)));
}

// Both widgets show fourteen lines and two pixels, whatever the font: the
// rows of Page Up and Down count on it.
void sizeForPages(QAbstractScrollArea& widget)
{
    const int spacing = static_cast<int>(std::ceil(QFontMetricsF(widget.font()).lineSpacing()));
    widget.resize(400, 14 * spacing + 2 + 2 * widget.frameWidth());
}

Outcome onQt(const QString& text, int anchor, int caret, const QString& script)
{
    QPlainTextEdit edit;
    sizeForPages(edit);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        return {};
    edit.setPlainText(text);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    play(edit, edit.viewport(), script, [&](int at) {
        QTextCursor there(edit.document());
        there.setPosition(at);
        return edit.cursorRect(there).center() + QPoint(1, 0);
    });
    return {edit.toPlainText(), edit.textCursor().anchor(), edit.textCursor().position(),
            edit.cursorForPosition({1, 1}).position()};
}

Outcome onView(const QString& text, int anchor, int caret, const QString& script)
{
    ReceivedBytes received;
    TextView view(received, nullptr);
    sizeForPages(view);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    view.setPlainText(text);
    view.select(view.positionAt(anchor), view.positionAt(caret));
    play(view, view.viewport(), script, [&](int at) {
        const QRect place = view.characterRect(view.positionAt(at));
        return QPoint(place.left() + 1, place.center().y());
    });
    return {view.toPlainText(), static_cast<int>(view.offsetOf(view.anchor())),
            static_cast<int>(view.offsetOf(view.caret())),
            static_cast<int>(view.offsetOf(view.positionAtPoint({1, 1})))};
}

// A small view of fifty lines ("line 0" to "line 49"), several pages long.
struct FiftyLines {
    ReceivedBytes received;
    TextView view{received, nullptr};
    FiftyLines()
    {
        view.resize(300, 100);
        view.show();
        QStringList lines;
        for (int i = 0; i < 50; ++i)
            lines << QString("line %1").arg(i);
        view.setPlainText(lines.join(u'\n'));
    }
};

}  // namespace

class TextEditingTest : public QObject {
    Q_OBJECT
private slots:
    void editsAsQtsOwnField_data();
    void editsAsQtsOwnField();
    void ctrlUpAndDownScrollAndLeaveTheCaret();
    void pageDownNearTheEndShowsTheLastPage();
    void receivedTextEndsTheHistoryOfItsLines();
    void aCharacterBeyondTheBasicPlaneIsOneWideCharacter();
};

void TextEditingTest::editsAsQtsOwnField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<int>("endAnchor");
    QTest::addColumn<int>("endCaret");
    QTest::addColumn<int>("endTop");
    const QString emoji = QString::fromUtf8("a\U0001F600b");
    const QString accent = QString::fromUtf8("xe\u0301y");
    const QString flag = QString::fromUtf8("a\U0001F1E9\U0001F1EAb");
    const QString family = QString::fromUtf8("a\U0001F468\u200D\U0001F469\u200D\U0001F467b");
    const QString words = "foo bar.baz  qux";
    const auto row = [](const char* name, const QString& text, int anchor, int caret, const char* steps,
                        const QString& endText, int endAnchor, int endCaret, int endTop = -1) {
        QTest::newRow(name) << text << anchor << caret << QString::fromUtf8(steps) << endText << endAnchor
                            << endCaret << endTop;
    };
    // Characters as a reader sees them; Backspace takes one code point.
    row("emoji: two Backspaces leave the letter before it", emoji, 4, 4, "BS BS", "a", 1, 1);
    row("emoji: Left steps over it", emoji, 3, 3, "Left", emoji, 1, 1);
    row("emoji: Right steps over it", emoji, 1, 1, "Right", emoji, 3, 3);
    row("emoji: Delete takes it whole", emoji, 1, 1, "Del", "ab", 1, 1);
    row("emoji: Shift+Left selects it", emoji, 3, 3, "S-Left", emoji, 3, 1);
    row("emoji pasted, then Backspace", "ab", 1, 1, "paste:\U0001F600 BS", "ab", 1, 1);
    row("accent: Backspace takes the accent only", accent, 3, 3, "BS", "xey", 2, 2);
    row("accent: Left steps over letter and accent", accent, 3, 3, "Left", accent, 1, 1);
    row("accent: Right steps over letter and accent", accent, 1, 1, "Right", accent, 3, 3);
    row("accent: Delete takes letter and accent", accent, 1, 1, "Del", "xy", 1, 1);
    row("flag: Right steps over both halves", flag, 1, 1, "Right", flag, 5, 5);
    row("flag: Backspace takes one half", flag, 5, 5, "BS", QString::fromUtf8("a\U0001F1E9b"), 3, 3);
    row("joined emoji: Right steps over all", family, 1, 1, "Right", family, 9, 9);
    row("Backspace at a line's start joins it to the one before", "ab\ncd", 3, 3, "BS", "abcd", 2, 2);
    row("Delete at a line's end joins the next", "ab\ncd", 2, 2, "Del", "abcd", 2, 2);
    row("Left ends a selection at its start", "abcd", 1, 3, "Left", "abcd", 1, 1);
    row("Right ends a selection at its end", "abcd", 3, 1, "Right", "abcd", 3, 3);
    row("Backspace takes a selection", "abcd", 1, 3, "BS", "ad", 1, 1);
    row("Home and End", "ab cd", 2, 2, "Home S-End", "ab cd", 0, 5);
    row("Up on the first line leaves the caret", "foo\nbar", 2, 2, "Up", "foo\nbar", 2, 2);
    row("Down on the last line leaves the caret", "foo\nbar", 5, 5, "Down", "foo\nbar", 5, 5);
    row("Shift+Up on the first line selects to the start", "foo\nbar", 2, 2, "S-Up", "foo\nbar", 2, 0);
    row("Shift+Down on the last line selects to the end", "foo\nbar", 5, 5, "S-Down", "foo\nbar", 5, 7);
    // Words: a run of punctuation is one, blanks go with the word before.
    row("Ctrl+Right: the next word's start", words, 0, 0, "C-Right", words, 4, 4);
    row("Ctrl+Right stops before and after punctuation", words, 0, 0, "C-Right C-Right C-Right", words, 8, 8);
    row("Ctrl+Right over a double blank", words, 0, 0, "C-Right C-Right C-Right C-Right", words, 13, 13);
    row("Ctrl+Right to the end", words, 0, 0, "C-Right C-Right C-Right C-Right C-Right", words, 16, 16);
    row("Ctrl+Left: the word's start", words, 16, 16, "C-Left", words, 13, 13);
    row("Ctrl+Left stops at punctuation", words, 16, 16, "C-Left C-Left C-Left", words, 7, 7);
    row("Ctrl+Left to the start", words, 16, 16, "C-Left C-Left C-Left C-Left C-Left", words, 0, 0);
    row("Ctrl+Right at a line's end goes to the next", "foo\nbar", 3, 3, "C-Right", "foo\nbar", 4, 4);
    row("Ctrl+Left at a line's start goes to the one before", "foo\nbar", 4, 4, "C-Left", "foo\nbar", 3, 3);
    row("Ctrl+Right over umlauts to a comma", QString::fromUtf8("Grüße, Welt"), 0, 0, "C-Right",
        QString::fromUtf8("Grüße, Welt"), 5, 5);
    row("Ctrl+Right: an apostrophe parts a word", "don't x", 0, 0, "C-Right", "don't x", 3, 3);
    row("Ctrl+Right over a tab", "a\tb", 0, 0, "C-Right", "a\tb", 2, 2);
    row("Ctrl+Right over an emoji in a word", QString::fromUtf8("a\U0001F600 b"), 0, 0, "C-Right",
        QString::fromUtf8("a\U0001F600 b"), 4, 4);
    row("Ctrl+Right stops before and after a backslash", "ab\\cd ef", 0, 0, "C-Right C-Right", "ab\\cd ef", 3,
        3);
    row("Ctrl+Left stops at a backslash", "ab\\cd ef", 5, 5, "C-Left C-Left", "ab\\cd ef", 2, 2);
    row("Ctrl+Backspace after a backslash takes the word after it", "ab\\cd", 5, 5, "C-BS", "ab\\", 3, 3);
    row("Ctrl+Shift+Right selects a word and its blank", "foo bar", 0, 0, "S-C-Right", "foo bar", 0, 4);
    row("Ctrl+Left from a selection", "foo bar baz", 5, 9, "C-Left", "foo bar baz", 8, 8);
    row("Ctrl+Backspace at a word's end takes it", "foo bar", 7, 7, "C-BS", "foo ", 4, 4);
    row("Ctrl+Backspace inside a word takes its start", "foo bar", 6, 6, "C-BS", "foo r", 4, 4);
    row("Ctrl+Backspace after a blank takes the word and blank", "foo bar ", 8, 8, "C-BS", "foo ", 4, 4);
    row("Ctrl+Backspace at a line's start joins", "foo\nbar", 4, 4, "C-BS", "foobar", 3, 3);
    row("Ctrl+Backspace takes a selection only", "foo bar", 0, 1, "C-BS", "oo bar", 0, 0);
    row("Ctrl+Delete takes the word and its blank", "foo bar", 0, 0, "C-Del", "bar", 0, 0);
    row("Ctrl+Delete inside a word takes its end", "foo bar", 1, 1, "C-Del", "fbar", 1, 1);
    row("Ctrl+Delete on punctuation takes the run", "foo.bar", 3, 3, "C-Del", "foobar", 3, 3);
    row("Ctrl+Delete at a line's end joins", "foo\nbar", 3, 3, "C-Del", "foobar", 3, 3);
    row("Ctrl+Up leaves the caret", "foo\nbar", 5, 5, "C-Up C-Down", "foo\nbar", 5, 5);
    // Double and triple clicks.
    row("double click: a word", words, 5, 5, "dclick:5", words, 4, 7);
    row("double click: a run of punctuation", "x...y z", 2, 2, "dclick:2", "x...y z", 1, 4);
    row("double click: a dot", words, 0, 0, "dclick:7", words, 7, 8);
    row("double click: a backslash", "ab\\cd", 0, 0, "dclick:2", "ab\\cd", 2, 3);
    row("double click on blanks: the word before", words, 0, 0, "dclick:12", words, 8, 11);
    row("double click at a line's end: its last word", words, 0, 0, "dclick:16", words, 13, 16);
    row("triple click: the line and its break", "first line\nsecond line\nthird", 0, 0, "tclick:14",
        "first line\nsecond line\nthird", 11, 23);
    row("triple click: the last line", "first line\nsecond line\nthird", 0, 0, "tclick:25",
        "first line\nsecond line\nthird", 23, 28);
    row("click into an emoji's right half: after it", emoji, 0, 0, "click:2", emoji, 3, 3);
    // Undo and Redo: typing runs on as one step, a break is a step of its own.
    row("Undo takes back all typing in a row", "", 0, 0, "type:abc\\ def C-z", "", 0, 0);
    row("Undo stops at a line break", "", 0, 0, "type:abc Ret type:de C-z", "abc\n", 4, 4);
    row("Undo the break, then the typing", "", 0, 0, "type:abc Ret type:de C-z C-z C-z", "", 0, 0);
    row("Redo with Ctrl+Shift+Z", "", 0, 0, "type:abc C-z S-C-z", "abc", 3, 3);
    row("Redo with Ctrl+Y", "", 0, 0, "type:abc C-z C-y", "abc", 3, 3);
    row("Undo takes back Backspaces in a row", "hello world", 11, 11, "BS BS BS C-z", "hello world", 11, 11);
    row("Undo puts a deleted selection back, caret after it", "hello world", 0, 5, "Del C-z", "hello world",
        5, 5);
    row("Redo deletes it again", "hello world", 0, 5, "Del C-z S-C-z", " world", 0, 0);
    row("Undo of typing over a selection puts it back", "hello world", 0, 5, "type:XY C-z", "hello world", 5,
        5);
    row("Undo of Deletes in a row", "one two", 0, 0, "Del Del Del C-z", "one two", 3, 3);
    row("typing elsewhere is a new step", "", 0, 0, "type:ab Home type:cd C-z", "ab", 0, 0);
    row("Undo of Ctrl+Backspace", "foo bar", 7, 7, "C-BS C-z", "foo bar", 7, 7);
    row("Undo of a paste", "ab", 1, 1, "paste:xyz C-z", "ab", 1, 1);
    row("Undo of a cut", "abcd", 1, 3, "C-x C-z", "abcd", 3, 3);
    // Keys that differ from desktop to desktop (Ctrl+K deletes to the line's
    // end and Ctrl+E goes there under X): the view does as Qt's field does.
    row("desktop keys: Ctrl+K", "foo bar\nbaz", 1, 1, "C-k", {}, -1, -1);
    row("desktop keys: Ctrl+K at a line's end", "foo\nbar", 3, 3, "C-k", {}, -1, -1);
    row("desktop keys: Ctrl+K with a selection", "foo bar\nbaz", 1, 3, "C-k", {}, -1, -1);
    row("desktop keys: Ctrl+K before the line's last character", "foo\nbar", 2, 2, "C-k", {}, -1, -1);
    row("desktop keys: Ctrl+E", "foo bar\nbaz", 1, 1, "C-e", {}, -1, -1);
    row("desktop keys: Ctrl+U", "foo bar\nbaz", 1, 1, "C-u", {}, -1, -1);
    row("nothing to undo", "ab", 1, 1, "C-z", "ab", 1, 1);
    row("new typing ends the redo", "", 0, 0, "type:ab C-z type:c C-y", "c", 1, 1);
    // Pages of sixty lines, fourteen in sight: a page turns by the lines
    // wholly in sight (thirteen on the first, below the margin over the
    // first line), the caret keeps its height on the screen over a run of
    // pages, and where no page is left it goes to the first or last line.
    // The last column gives the line in sight at the top.
    QStringList sixty;
    for (int i = 0; i < 60; ++i)
        sixty << QString("line %1").arg(i, 2, 10, QChar(u'0'));
    const QString pages = sixty.join(u'\n');
    const auto at = [](int line, int column) { return 8 * line + column; };
    const auto page = [&](const char* name, int from, const char* steps, int anchor, int caret, int top) {
        row(name, pages, from, from, steps, pages, anchor, caret, at(top, 0));
    };
    page("Page Down from the top", at(2, 3), "PgDn", at(16, 3), at(16, 3), 13);
    page("Page Down twice", at(2, 3), "PgDn PgDn", at(30, 3), at(30, 3), 27);
    page("Page Down near the end: the last page", at(57, 3), "PgDn", at(59, 3), at(59, 3), 47);
    page("Page Down down to the last page", at(2, 3), "PgDn PgDn PgDn PgDn", at(50, 3), at(50, 3), 47);
    page("Page Down on the last page: the last line", at(2, 3), "PgDn PgDn PgDn PgDn PgDn", at(59, 3),
         at(59, 3), 47);
    page("Page Up from the end", at(59, 7), "PgUp", at(45, 7), at(45, 7), 32);
    page("Page Up from the end twice, Page Down", at(59, 7), "PgUp PgUp PgDn", at(45, 7), at(45, 7), 32);
    page("Page Down at the end, then Page Up", at(57, 3), "PgDn PgUp", at(46, 3), at(46, 3), 33);
    page("Page Up from the last line back to the caret's height", at(2, 3), "PgDn PgDn PgDn PgDn PgDn PgUp",
         at(35, 3), at(35, 3), 33);
    page("Page Up near the start", at(2, 3), "PgDn PgDn PgUp PgUp", at(2, 3), at(2, 3), 0);
    page("Page Up on the first page: the first line", at(3, 3), "PgUp", at(0, 3), at(0, 3), 0);
    page("Page Up, Page Down from the first line", at(3, 3), "PgUp PgDn", at(17, 3), at(17, 3), 13);
    page("Down between pages: a new height", at(2, 3), "PgDn Down PgDn", at(31, 3), at(31, 3), 27);
    page("Left between pages: a new column and height", at(57, 3), "PgDn Left PgUp", at(45, 2), at(45, 2),
         33);
    page("Shift+Page Down selects", at(2, 3), "S-PgDn", at(2, 3), at(16, 3), 13);
    page("Shift+Page Down twice, Shift+Page Up", at(2, 3), "S-PgDn S-PgDn S-PgUp", at(2, 3), at(15, 3), 13);
    page("Shift+Page Down at the end keeps the column", at(55, 3), "S-PgDn S-PgDn", at(55, 3), at(59, 3), 47);
    page("Shift+Page Up on the first page keeps the column", at(4, 3), "S-PgUp", at(4, 3), at(0, 3), 0);
    // Where lines wrap the rows depend on the font: as Qt's field does.
    QStringList wrapping;
    for (int i = 0; i < 40; ++i)
        wrapping << (i % 3 == 1 ? QString("word ").repeated(20 + i) : QString("line %1").arg(i));
    const QString wrapped = wrapping.join(u'\n');
    const auto asQt = [&](const char* name, int from, const char* steps) {
        row(name, wrapped, from, from, steps, {}, -1, -1, 0);
    };
    asQt("as Qt: Page Down over wrapped lines", 30, "PgDn PgDn PgDn");
    asQt("as Qt: Page Down to the end of wrapped lines", 100,
         "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn");
    asQt("as Qt: Page Up over wrapped lines from the end", 3,
         "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgUp PgUp PgUp");
    asQt("as Qt: Page Up over wrapped lines to the start", 30,
         "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp");
}

void TextEditingTest::editsAsQtsOwnField()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, steps);
    QFETCH(QString, endText);
    QFETCH(int, endAnchor);
    QFETCH(int, endCaret);
    QFETCH(int, endTop);
    steps.replace("\\ ", "\u00a0");
    const QByteArray tag = QTest::currentDataTag();
    if (tag.startsWith("desktop keys:") || tag.startsWith("as Qt:")) {
        QCOMPARE(onView(text, anchor, caret, steps), onQt(text, anchor, caret, steps));
        return;
    }
    const Outcome expected{endText, endAnchor, endCaret, endTop};
    // The first line in sight counts only where the row gives it.
    const auto seen = [&](Outcome outcome) {
        if (endTop < 0)
            outcome.top = -1;
        return outcome;
    };
    // Ctrl+Y redoes in the view on every desktop; Qt's field takes it only
    // where the desktop's keys for Redo include it (not under plain X).
    const bool ctrlYRedoes =
        QKeySequence::keyBindings(QKeySequence::Redo).contains(QKeySequence(Qt::CTRL | Qt::Key_Y));
    if (steps.contains("C-y") && !ctrlYRedoes)
        QCOMPARE(onQt(text, anchor, caret, steps), onQt(text, anchor, caret, QString(steps).remove("C-y")));
    else
        QCOMPARE(seen(onQt(text, anchor, caret, steps)), expected);
    QCOMPARE(seen(onView(text, anchor, caret, steps)), expected);
}

// Ctrl+Up and Ctrl+Down move the rows in sight by one and leave the caret.
void TextEditingTest::ctrlUpAndDownScrollAndLeaveTheCaret()
{
    FiftyLines fifty;
    TextView& view = fifty.view;
    view.select({20, 2}, {20, 2});
    const int top = view.verticalScrollBar()->value();
    QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(view.verticalScrollBar()->value(), top + 1);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(view.verticalScrollBar()->value(), top - 1);
    QCOMPARE(view.caret(), (TextPosition{20, 2}));
    QVERIFY(!view.hasSelection());
}

// Page Down near the end stops where the last line reaches the bottom, as
// the scroll bar does, and Page Up goes a page back from there.
void TextEditingTest::pageDownNearTheEndShowsTheLastPage()
{
    FiftyLines fifty;
    TextView& view = fifty.view;
    view.select({47, 2}, {47, 2});
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.caret().line, 49);
    const int lastPage = view.verticalScrollBar()->maximum();
    QCOMPARE(view.verticalScrollBar()->value(), lastPage);
    QCOMPARE(view.positionAtPoint({5, 5}).line, lastPage);
    QTest::keyClick(&view, Qt::Key_PageUp);
    QVERIFY2(view.positionAtPoint({5, 5}).line < lastPage, "Page Up did not scroll");
    QCOMPARE(view.positionAtPoint({5, 5}).line, view.verticalScrollBar()->value());
}

// A received character that lands in a line an edit touched, or after it,
// ends the history; edits in earlier lines can still be taken back.
void TextEditingTest::receivedTextEndsTheHistoryOfItsLines()
{
    ReceivedBytes received;
    TextView view(received, nullptr);
    view.show();
    TextLines& lines = view.lines();
    for (const char* line : {"one", "two", "three"}) {
        lines.appendToLine(lines.lineCount(), QString::fromLatin1(line));
        lines.addEmptyLine();
    }
    lines.flush();
    view.select({0, 3}, {0, 3});
    QTest::keyClicks(&view, "!");
    lines.appendToLine(3, u"four");
    lines.flush();
    QVERIFY(view.canUndo());
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view.toPlainText(), "one\ntwo\nthree\nfour");
    QVERIFY(view.canRedo());

    view.select({3, 4}, {3, 4});
    QTest::keyClicks(&view, "?");
    lines.appendToLine(3, u"5");
    lines.flush();
    QVERIFY(!view.canUndo());
    QVERIFY(!view.canRedo());
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view.toPlainText(), "one\ntwo\nthree\nfour?5");

    // An edit before the received line only moved it down: it stays.
    view.select({1, 3}, {1, 3});
    QTest::keyClick(&view, Qt::Key_Return);
    lines.appendToLine(4, u"6");
    lines.flush();
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view.toPlainText(), "one\ntwo\nthree\nfour?56");
    // Clear ends it all.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    view.clear();
    QVERIFY(!view.canUndo() && !view.canRedo());
}

// Two UTF-16 units, one character: as wide as the font draws it, never
// wrapped apart, and a click never lands between its halves.
void TextEditingTest::aCharacterBeyondTheBasicPlaneIsOneWideCharacter()
{
    TextMetrics metrics;
    metrics.setFont(QFont());
    const QString emoji = QString::fromUtf8("\U0001F600");
    QVERIFY(metrics.width(emoji) > 0);
    QCOMPARE(metrics.advanceAt(emoji, 1), 0.0);
    std::vector<qsizetype> rows;
    metrics.wrap(emoji.repeated(6), metrics.width(emoji) / 2, rows);
    QCOMPARE(rows, (std::vector<qsizetype>{0, 2, 4, 6, 8, 10}));

    ReceivedBytes received;
    TextView view(received, nullptr);
    view.resize(300, 100);
    view.show();
    view.setPlainText("a" + emoji);
    const QRect place = view.characterRect({0, 1});
    QVERIFY(place.width() >= std::floor(metrics.width(emoji)));
    for (int x = place.left(); x <= place.right(); ++x)
        QVERIFY(view.positionAtPoint({x, place.center().y()}).column != 2);
}

QTEST_MAIN(TextEditingTest)
#include "test_text_editing.moc"
