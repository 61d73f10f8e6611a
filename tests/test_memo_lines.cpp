#include "compact_view.h"
#include "editor_lines.h"

#include <QApplication>
#include <QTest>
#include <memory>

// The same meanings must hold for both stores the receive views use: the
// editable memo and the compact read-only view.
struct Memo {
    std::unique_ptr<QPlainTextEdit> editor;
    std::unique_ptr<EditorLines> editorLines;
    std::unique_ptr<CompactView> compact;

    explicit Memo(bool useEditor)
    {
        if (useEditor) {
            editor = std::make_unique<QPlainTextEdit>();
            editorLines = std::make_unique<EditorLines>(editor.get());
        } else {
            compact = std::make_unique<CompactView>(nullptr);
        }
    }
    MemoLines& lines() { return editorLines ? static_cast<MemoLines&>(*editorLines) : compact->lines(); }
    // Builds the text line by line, as a tick would.
    void holds(const QStringList& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i > 0)
                lines().addEmptyLine();
            lines().writeLine(static_cast<int>(i), text[i]);
        }
        lines().flush();
    }
    QString shown() const { return editor ? editor->toPlainText() : compact->toPlainText(); }
};

class MemoLinesTest : public QObject {
    Q_OBJECT
private slots:
    void countsAndReadsLines_data();
    void countsAndReadsLines();
    void writesOnlyLinesThatExist_data();
    void writesOnlyLinesThatExist();
    void addsBreaksOnlyAtTheEnd_data();
    void addsBreaksOnlyAtTheEnd();
    void readingGivesAtMost4096Characters_data();
    void readingGivesAtMost4096Characters();
    void editorStartsEachTickFromWhatTheUserLeft();
    void editorShowsTheNewestWrittenPlace();
};

static void bothStores()
{
    QTest::addColumn<bool>("editor");
}

void MemoLinesTest::countsAndReadsLines_data()
{
    bothStores();
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("count");
    const QString lone13 = QString("a") + QChar(13) + "b";
    for (bool editor : {true, false}) {
        const char* store = editor ? "editor" : "compact";
        QTest::addRow("%s: empty memo", store) << editor << QStringList{""} << 0;
        QTest::addRow("%s: one line", store) << editor << QStringList{"abc"} << 1;
        QTest::addRow("%s: empty last line not counted", store) << editor << QStringList{"a", "b", ""} << 2;
        QTest::addRow("%s: empty middle line counted", store) << editor << QStringList{"a", "", "b"} << 3;
        QTest::addRow("%s: lone 13 stays inside its line", store) << editor << QStringList{lone13} << 1;
    }
}

void MemoLinesTest::countsAndReadsLines()
{
    QFETCH(bool, editor);
    QFETCH(QStringList, text);
    QFETCH(int, count);
    Memo memo(editor);
    memo.holds(text);
    if (editor && text.first().contains(QChar(13)))
        QEXPECT_FAIL("", "the editor's document makes a paragraph of a lone 13", Abort);
    QCOMPARE(memo.lines().lineCount(), count);
    for (qsizetype i = 0; i < text.size(); ++i)
        QCOMPARE(memo.lines().readLine(static_cast<int>(i)), text[i]);
    QCOMPARE(memo.lines().readLine(static_cast<int>(text.size())), QString());
    QCOMPARE(memo.lines().readLine(-1), QString());
    QCOMPARE(memo.shown(), text.join('\n'));
}

void MemoLinesTest::writesOnlyLinesThatExist_data()
{
    bothStores();
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");
    for (bool editor : {true, false}) {
        const char* store = editor ? "editor" : "compact";
        QTest::addRow("%s: line 0 of an empty memo exists", store) << editor << QStringList{""} << 0 << "new";
        QTest::addRow("%s: empty last line exists", store) << editor << QStringList{"a", ""} << 1 << "a\nnew";
        QTest::addRow("%s: middle line keeps its break", store) << editor << QStringList{"a", "b", "c"} << 1 << "a\nnew\nc";
        QTest::addRow("%s: missing line", store) << editor << QStringList{"a"} << 1 << "a";
        QTest::addRow("%s: negative line", store) << editor << QStringList{"a"} << -1 << "a";
    }
}

void MemoLinesTest::writesOnlyLinesThatExist()
{
    QFETCH(bool, editor);
    QFETCH(QStringList, text);
    QFETCH(int, line);
    QFETCH(QString, shown);
    Memo memo(editor);
    memo.holds(text);
    memo.lines().writeLine(line, "new");
    memo.lines().flush();
    QCOMPARE(memo.shown(), shown);
}

void MemoLinesTest::addsBreaksOnlyAtTheEnd_data()
{
    bothStores();
    QTest::newRow("editor") << true;
    QTest::newRow("compact") << false;
}

void MemoLinesTest::addsBreaksOnlyAtTheEnd()
{
    QFETCH(bool, editor);
    Memo memo(editor);
    memo.holds({"a", "b"});
    memo.lines().addEmptyLine();
    QCOMPARE(memo.lines().lineCount(), 2);
    memo.lines().writeLine(0, "first");
    memo.lines().addEmptyLine();
    QCOMPARE(memo.lines().lineCount(), 3);  // the line added before is empty but no longer last
    memo.lines().flush();
    QCOMPARE(memo.shown(), QString("first\nb\n\n"));
}

void MemoLinesTest::readingGivesAtMost4096Characters_data()
{
    addsBreaksOnlyAtTheEnd_data();
}

void MemoLinesTest::readingGivesAtMost4096Characters()
{
    QFETCH(bool, editor);
    Memo memo(editor);
    const QString longLine(5000, 'x');
    memo.holds({longLine, "b"});
    QCOMPARE(memo.lines().readLine(0), QString(4096, 'x'));
    QCOMPARE(memo.lines().readLine(1), QString("b"));
}

void MemoLinesTest::editorStartsEachTickFromWhatTheUserLeft()
{
    Memo memo(true);
    memo.holds({"one", "two"});
    memo.editor->setPlainText("one\nuser\ntwo\n");
    QCOMPARE(memo.lines().lineCount(), 3);
    memo.lines().writeLine(1, "user!");
    memo.lines().addEmptyLine();
    memo.lines().writeLine(4, "end");
    memo.lines().flush();
    QCOMPARE(memo.editor->toPlainText(), QString("one\nuser!\ntwo\n\nend"));
}

void MemoLinesTest::editorShowsTheNewestWrittenPlace()
{
    Memo memo(true);
    memo.holds({"abc", "def"});
    QTextCursor caret = memo.editor->textCursor();
    QCOMPARE(caret.position(), memo.editor->toPlainText().size());
    memo.lines().writeLine(0, "abcX");
    memo.lines().flush();
    QCOMPARE(memo.editor->textCursor().position(), 4);
    // Reading and counting move nothing.
    memo.lines().readLine(1);
    memo.lines().lineCount();
    memo.lines().flush();
    QCOMPARE(memo.editor->textCursor().position(), 4);
}

QTEST_MAIN(MemoLinesTest)
#include "test_memo_lines.moc"
