#include "code_page.h"
#include "compact_view.h"
#include "text_lines.h"

#include <QApplication>
#include <QTest>
#include <memory>

// The same meanings must hold for every store the receive views use: the
// text view's lines, alone or over the bytes they came from, and the
// compact read-only view's.
enum class Store { Text, TextOverItsBytes, Compact };
Q_DECLARE_METATYPE(Store)

struct Memo {
    ReceivedBytes received;
    std::unique_ptr<TextLines> text;
    std::unique_ptr<CompactView> compact;
    bool overBytes = false;

    explicit Memo(Store store)
    {
        if (store == Store::Compact) {
            compact = std::make_unique<CompactView>(nullptr);
        } else {
            text = std::make_unique<TextLines>(received);
            overBytes = store == Store::TextOverItsBytes;
        }
    }
    MemoLines& lines() { return text ? static_cast<MemoLines&>(*text) : compact->lines(); }
    // Builds the text line by line, as a tick would; the bytes, when kept,
    // are stored first, as the decimal view does.
    void holds(const QStringList& lines)
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (overBytes)
                for (QChar c : lines[i])
                    received.append(codeShowing(c));
            if (i > 0)
                this->lines().addEmptyLine();
            this->lines().writeLine(static_cast<int>(i), lines[i]);
        }
        this->lines().flush();
    }
    static std::uint8_t codeShowing(QChar c)
    {
        for (int code = 1; code < 256; ++code)
            if (codepage::shownCharacter(static_cast<unsigned char>(code)) == c)
                return static_cast<std::uint8_t>(code);
        return '?';
    }
    QString shown() const { return text ? text->text() : compact->toPlainText(); }
};

static void everyStore()
{
    QTest::addColumn<Store>("store");
}

static const std::initializer_list<std::pair<Store, const char*>> stores = {
    {Store::Text, "text"}, {Store::TextOverItsBytes, "text over its bytes"}, {Store::Compact, "compact"}};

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
    void textStoreWorksOnWhatThePersonLeft();
};

void MemoLinesTest::countsAndReadsLines_data()
{
    everyStore();
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("count");
    // A 13 that arrives alone is a character of its line, as the poll writes it.
    const QString lone13 = QString("a") + QChar(13) + "b";
    for (const auto& [store, name] : stores) {
        QTest::addRow("%s: empty memo", name) << store << QStringList{""} << 0;
        QTest::addRow("%s: one line", name) << store << QStringList{"abc"} << 1;
        QTest::addRow("%s: empty last line not counted", name) << store << QStringList{"a", "b", ""} << 2;
        QTest::addRow("%s: empty middle line counted", name) << store << QStringList{"a", "", "b"} << 3;
        QTest::addRow("%s: lone 13 stays inside its line", name) << store << QStringList{lone13} << 1;
    }
}

void MemoLinesTest::countsAndReadsLines()
{
    QFETCH(Store, store);
    QFETCH(QStringList, text);
    QFETCH(int, count);
    Memo memo(store);
    memo.holds(text);
    QCOMPARE(memo.lines().lineCount(), count);
    for (qsizetype i = 0; i < text.size(); ++i)
        QCOMPARE(memo.lines().readLine(static_cast<int>(i)), text[i]);
    QCOMPARE(memo.lines().readLine(static_cast<int>(text.size())), QString());
    QCOMPARE(memo.lines().readLine(-1), QString());
    QCOMPARE(memo.shown(), text.join('\n'));
}

void MemoLinesTest::writesOnlyLinesThatExist_data()
{
    everyStore();
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");
    for (const auto& [store, name] : stores) {
        QTest::addRow("%s: line 0 of an empty memo exists", name) << store << QStringList{""} << 0 << "new";
        QTest::addRow("%s: empty last line exists", name) << store << QStringList{"a", ""} << 1 << "a\nnew";
        QTest::addRow("%s: middle line keeps its break", name) << store << QStringList{"a", "b", "c"} << 1 << "a\nnew\nc";
        QTest::addRow("%s: missing line", name) << store << QStringList{"a"} << 1 << "a";
        QTest::addRow("%s: negative line", name) << store << QStringList{"a"} << -1 << "a";
    }
}

void MemoLinesTest::writesOnlyLinesThatExist()
{
    QFETCH(Store, store);
    QFETCH(QStringList, text);
    QFETCH(int, line);
    QFETCH(QString, shown);
    Memo memo(store);
    memo.holds(text);
    memo.lines().writeLine(line, "new");
    memo.lines().flush();
    QCOMPARE(memo.shown(), shown);
}

void MemoLinesTest::addsBreaksOnlyAtTheEnd_data()
{
    everyStore();
    for (const auto& [store, name] : stores)
        QTest::newRow(name) << store;
}

void MemoLinesTest::addsBreaksOnlyAtTheEnd()
{
    QFETCH(Store, store);
    Memo memo(store);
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
    QFETCH(Store, store);
    Memo memo(store);
    const QString longLine(5000, 'x');
    memo.holds({longLine, "b"});
    QCOMPARE(memo.lines().readLine(0), QString(4096, 'x'));
    QCOMPARE(memo.lines().readLine(1), QString("b"));
}

// The person may edit between two ticks: the next tick works on what they
// left, lines they added included.
void MemoLinesTest::textStoreWorksOnWhatThePersonLeft()
{
    Memo memo(Store::TextOverItsBytes);
    memo.holds({"one", "two"});
    memo.text->replace({0, 3}, {0, 3}, u"\nuser");
    QCOMPARE(memo.lines().lineCount(), 3);
    memo.lines().appendToLine(1, u"!");
    memo.lines().addEmptyLine();
    memo.lines().writeLine(3, "end");
    memo.lines().flush();
    QCOMPARE(memo.shown(), QString("one\nuser!\ntwo\nend"));
}

QTEST_MAIN(MemoLinesTest)
#include "test_memo_lines.moc"
