// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_page.h"
#include "compact_lines.h"
#include "text_lines.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A store of lines, made fresh for a case.
struct Store {
    virtual ~Store() = default;
    virtual MemoLines& lines() = 0;
    virtual QString shown() const = 0;
    // Writes an empty line i as text, as the store's writer would.
    virtual void write(int i, const QString& text) { lines().writeLine(i, text); }
    // Appends to line i, as the store's writer would; returns the length read back.
    virtual qsizetype append(int i, QStringView more) { return lines().appendToLine(i, more); }
    // How the store shows a received byte.
    virtual QString form(std::uint8_t b) const { return QString(codepage::shownCharacter(b)); }

    // Builds the text line by line, as a tick would; an empty line is left
    // as the break made it.
    void holds(const QStringList& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i > 0)
                lines().addEmptyLine();
            if (!text[i].isEmpty())
                write(static_cast<int>(i), text[i]);
        }
        lines().flush();
    }
};

// A store fed as the receive poll feeds it: every text that is what bytes
// show is received as those bytes, each stored first, then appended.
struct FedStore : Store {
    ReceivedBytes received;
    // The bytes text shows in this store, or nothing when it is not that.
    virtual std::optional<QByteArray> bytesShowing(QStringView text) const = 0;

    void write(int i, const QString& text) override
    {
        if (const auto bytes = bytesShowing(text)) {
            for (const char b : *bytes)
                feed(i, static_cast<std::uint8_t>(b));
        } else {
            lines().writeLine(i, text);
        }
    }
    qsizetype append(int i, QStringView more) override
    {
        const auto bytes = bytesShowing(more);
        if (!bytes || bytes->size() != 1)
            return lines().appendToLine(i, more);
        return feed(i, static_cast<std::uint8_t>(bytes->front()));
    }
    qsizetype feed(int i, std::uint8_t b)
    {
        received.append(b);
        return lines().appendByte(i);
    }
};

// The text view's lines, alone.
struct TextStore : Store {
    ReceivedBytes received;
    TextLines text{received};
    MemoLines& lines() override { return text; }
    QString shown() const override { return text.text(); }
};

// The text view's lines over the bytes they show.
struct FedTextStore : FedStore {
    TextLines text{received};
    MemoLines& lines() override { return text; }
    QString shown() const override { return text.text(); }
    std::optional<QByteArray> bytesShowing(QStringView line) const override
    {
        QByteArray bytes;
        for (QChar c : line) {
            int code = 1;
            while (code < 256
                   && (code == 10 || codepage::shownCharacter(static_cast<unsigned char>(code)) != c))
                ++code;
            if (code == 256)
                return std::nullopt;
            bytes += static_cast<char>(code);
        }
        return bytes;
    }
};

// The decimal view's lines.
struct DecimalStore : Store {
    ReceivedBytes bytes;
    CompactLines decimal{bytes};
    MemoLines& lines() override { return decimal; }
    QString form(std::uint8_t b) const override { return QString::number(b) + u' '; }
    QString shown() const override { return plainText(decimal); }
    static QString plainText(const CompactLines& lines)
    {
        QStringList text;
        for (int i = 0; i < lines.lines(); ++i)
            text << lines.line(i);
        return text.join(u'\n');
    }
};

// The decimal view's lines over the bytes they show.
struct FedDecimalStore : FedStore {
    CompactLines decimal{received};
    MemoLines& lines() override { return decimal; }
    QString form(std::uint8_t b) const override { return QString::number(b) + u' '; }
    QString shown() const override { return DecimalStore::plainText(decimal); }
    std::optional<QByteArray> bytesShowing(QStringView line) const override
    {
        static const QRegularExpression entries("^(?:(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9]) )+$");
        if (!entries.match(line).hasMatch())
            return std::nullopt;
        QByteArray bytes;
        for (const QStringView entry : line.split(u' ', Qt::SkipEmptyParts))
            bytes += static_cast<char>(entry.toInt());
        return bytes;
    }
};

// Every store a receive view uses; each case of the line operations runs
// on each of them.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<Store>()> make;
};

const std::vector<StoreKind>& stores()
{
    static const std::vector<StoreKind> kinds = {
        {"text", [] { return std::make_unique<TextStore>(); }},
        {"text fed byte by byte", [] { return std::make_unique<FedTextStore>(); }},
        {"decimal", [] { return std::make_unique<DecimalStore>(); }},
        {"decimal fed byte by byte", [] { return std::make_unique<FedDecimalStore>(); }},
    };
    return kinds;
}

// The case's store, by the row's "store" column.
std::unique_ptr<Store> storeOfRow()
{
    QFETCH(int, store);
    return stores()[static_cast<std::size_t>(store)].make();
}

// Adds a row for every store: addForEachStore("empty memo", [](auto& row) { row << ...; }).
void addForEachStore(const char* what, const std::function<void(QTestData&)>& columns)
{
    for (std::size_t k = 0; k < stores().size(); ++k) {
        QTestData& row = QTest::addRow("%s: %s", stores()[k].name, what) << static_cast<int>(k);
        columns(row);
    }
}

}  // namespace

class MemoLinesTest : public QObject {
    Q_OBJECT
private slots:
    void countsAndReadsLines_data();
    void countsAndReadsLines();
    void writesOnlyLinesThatExist_data();
    void writesOnlyLinesThatExist();
    void appendsAsWriteAfterReadWould_data();
    void appendsAsWriteAfterReadWould();
    void addsBreaksOnlyAtTheEnd_data();
    void addsBreaksOnlyAtTheEnd();
    void readingGivesTheWholeLine_data();
    void readingGivesTheWholeLine();
    void appendsToTwoLinesInTurn_data();
    void appendsToTwoLinesInTurn();
    void aLineReadStaysAsItWas_data();
    void aLineReadStaysAsItWas();
    void textStoreWorksOnWhatThePersonLeft();
};

void MemoLinesTest::countsAndReadsLines_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("count");
    // A 13 that arrives alone is a character of its line, as the poll writes it.
    const QString lone13 = QString("a") + QChar(13) + "b";
    const auto rows = [](QStringList text, int count) {
        return [=](QTestData& row) { row << text << count; };
    };
    addForEachStore("empty memo", rows({""}, 0));
    addForEachStore("one line", rows({"abc"}, 1));
    addForEachStore("empty last line not counted", rows({"a", "b", ""}, 2));
    addForEachStore("empty middle line counted", rows({"a", "", "b"}, 3));
    addForEachStore("lone 13 stays inside its line", rows({lone13}, 1));
    addForEachStore("entries and other text", rows({"65 66 ", "x", "007 1 "}, 3));
}

void MemoLinesTest::countsAndReadsLines()
{
    QFETCH(QStringList, text);
    QFETCH(int, count);
    const auto memo = storeOfRow();
    memo->holds(text);
    QCOMPARE(memo->lines().lineCount(), count);
    for (qsizetype i = 0; i < text.size(); ++i)
        QCOMPARE(memo->lines().readLine(static_cast<int>(i)), text[i]);
    QCOMPARE(memo->lines().readLine(static_cast<int>(text.size())), QString());
    QCOMPARE(memo->lines().readLine(-1), QString());
    QCOMPARE(memo->shown(), text.join('\n'));
}

void MemoLinesTest::writesOnlyLinesThatExist_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");
    const auto rows = [](QStringList text, int line, QString shown) {
        return [=](QTestData& row) { row << text << line << shown; };
    };
    addForEachStore("line 0 of an empty memo exists", rows({""}, 0, "new"));
    addForEachStore("empty last line exists", rows({"a", ""}, 1, "a\nnew"));
    addForEachStore("middle line keeps its break", rows({"a", "b", "c"}, 1, "a\nnew\nc"));
    addForEachStore("missing line", rows({"a"}, 1, "a"));
    addForEachStore("negative line", rows({"a"}, -1, "a"));
}

void MemoLinesTest::writesOnlyLinesThatExist()
{
    QFETCH(QStringList, text);
    QFETCH(int, line);
    QFETCH(QString, shown);
    const auto memo = storeOfRow();
    memo->holds(text);
    memo->lines().writeLine(line, "new");
    memo->lines().flush();
    QCOMPARE(memo->shown(), shown);
}

// A byte appended to the line that is the run of the bytes before it just
// grows the run; whatever else is appended must read back as the write
// would have left it.
void MemoLinesTest::appendsAsWriteAfterReadWould_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("appended");
    const auto rows = [](QStringList text, int line, QStringList appended) {
        return [=](QTestData& row) { row << text << line << appended; };
    };
    addForEachStore("entries to the last line", rows({"1 ", ""}, 1, {"0 ", "72 ", "255 "}));
    addForEachStore("entries after written text", rows({"x"}, 0, {"65 ", "66 "}));
    addForEachStore("entries to an earlier line", rows({"1 ", "2 "}, 0, {"3 ", "4 "}));
    addForEachStore("texts that are no entries", rows({""}, 0, {"256 ", "007 ", "7", " ", "a ", "1  "}));
    addForEachStore("entry, text, entry", rows({"9 "}, 0, {"8 ", "x", "7 "}));
    addForEachStore("to a missing line", rows({"a"}, 2, {"1 "}));
}

void MemoLinesTest::appendsAsWriteAfterReadWould()
{
    QFETCH(QStringList, text);
    QFETCH(int, line);
    QFETCH(QStringList, appended);
    const auto memo = storeOfRow();
    memo->holds(text);
    QString expected = memo->lines().readLine(line);
    const bool exists = line < text.size();
    for (const QString& more : appended) {
        if (exists)
            expected += more;
        QCOMPARE(memo->append(line, more), expected.size());
        QCOMPARE(memo->lines().readLine(line), expected);
    }
    memo->lines().flush();
    if (exists)
        text[line] = expected;
    QCOMPARE(memo->shown(), text.join('\n'));
}

void MemoLinesTest::addsBreaksOnlyAtTheEnd_data()
{
    QTest::addColumn<int>("store");
    addForEachStore("", [](QTestData&) {});
}

void MemoLinesTest::addsBreaksOnlyAtTheEnd()
{
    const auto memo = storeOfRow();
    memo->holds({"a", "b"});
    memo->lines().addEmptyLine();
    QCOMPARE(memo->lines().lineCount(), 2);
    memo->lines().writeLine(0, "first");
    memo->lines().addEmptyLine();
    QCOMPARE(memo->lines().lineCount(), 3);  // the line added before is empty but no longer last
    memo->lines().flush();
    QCOMPARE(memo->shown(), QString("first\nb\n\n"));
}

void MemoLinesTest::readingGivesTheWholeLine_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<QString>("longLine");
    const QString entries = QString("200 ").repeated(1100);  // 4400 characters
    addForEachStore("written", [](QTestData& row) { row << QString(5000, 'x'); });
    addForEachStore("appended entries", [=](QTestData& row) { row << entries; });
    addForEachStore("written far past a packed line", [](QTestData& row) { row << QString(20'000, 'y'); });
}

// However long a line grows, reading gives all of it, so appending to it (a
// read, then a write) keeps every character.
void MemoLinesTest::readingGivesTheWholeLine()
{
    QFETCH(QString, longLine);
    const auto memo = storeOfRow();
    MemoLines& lines = memo->lines();
    memo->holds({"b", ""});
    if (!longLine.startsWith('2'))
        lines.writeLine(1, longLine);
    else
        for (qsizetype at = 0; at < longLine.size(); at += 4)
            memo->append(1, QStringView(longLine).mid(at, 4));
    QCOMPARE(lines.readLine(0), QString("b"));
    QCOMPARE(lines.readLine(1), longLine);
    QCOMPARE(lines.appendToLine(1, u"1 "), longLine.size() + 2);
    QCOMPARE(lines.readLine(1), longLine + "1 ");
    lines.flush();
    QCOMPARE(memo->shown(), "b\n" + longLine + "1 ");
}

void MemoLinesTest::appendsToTwoLinesInTurn_data()
{
    QTest::addColumn<int>("store");
    addForEachStore("", [](QTestData&) {});
}

// Bytes appended to an earlier line lie between the last line's bytes; the
// last line reads back only what was appended to it.
void MemoLinesTest::appendsToTwoLinesInTurn()
{
    const auto memo = storeOfRow();
    memo->holds({memo->form('a'), memo->form('b')});
    QString first = memo->form('a');
    QString last = memo->form('b');
    for (const std::uint8_t b : {'1', '2', '3', '4'}) {
        const int line = b % 2 == 1 ? 0 : 1;
        (line == 0 ? first : last) += memo->form(b);
        QCOMPARE(memo->append(line, memo->form(b)), (line == 0 ? first : last).size());
    }
    memo->lines().addEmptyLine();
    memo->lines().flush();
    QCOMPARE(memo->shown(), first + u'\n' + last + u'\n');
}

// The person may edit between two ticks: the next tick works on what they
// left, lines they added included.
void MemoLinesTest::aLineReadStaysAsItWas_data()
{
    QTest::addColumn<int>("store");
    addForEachStore("", [](QTestData&) {});
}

// A line read is the reader's to keep: reading other lines, appending and
// writing leave it as it was read.
void MemoLinesTest::aLineReadStaysAsItWas()
{
    const auto memo = storeOfRow();
    MemoLines& lines = memo->lines();
    memo->holds({"65 66 ", "x", "1 2 3 ", "7 "});
    const auto first = lines.readLine(0);
    const auto third = lines.readLine(2);
    const auto last = lines.readLine(3);
    memo->append(3, u"8 ");
    const auto grown = lines.readLine(3);
    lines.writeLine(1, "y");
    const auto written = lines.readLine(1);
    lines.readLine(0);
    QVERIFY(first == u"65 66 ");
    QVERIFY(third == u"1 2 3 ");
    QVERIFY(last == u"7 ");
    QVERIFY(grown == u"7 8 ");
    QVERIFY(written == u"y");
}

void MemoLinesTest::textStoreWorksOnWhatThePersonLeft()
{
    FedTextStore memo;
    memo.holds({"one", "two"});
    memo.text.replace({0, 3}, {0, 3}, u"\nuser");
    QCOMPARE(memo.lines().lineCount(), 3);
    memo.append(1, u"!");
    memo.lines().addEmptyLine();
    memo.lines().writeLine(3, "end");
    memo.lines().flush();
    QCOMPARE(memo.shown(), QString("one\nuser!\ntwo\nend"));
}

QTEST_GUILESS_MAIN(MemoLinesTest)
#include "test_memo_lines.moc"
