// SPDX-License-Identifier: GPL-3.0-or-later
// The search through stored bytes: each case's matches are stated once, and
// the next / previous search from every position, whole or in slices of a
// few bytes, must agree with them, wrapping included.
#include "byte_search.h"
#include "search_runner.h"

#include <QRandomGenerator>
#include <QTest>

using bytesearch::ChunkList;
using bytesearch::Pattern;
using bytesearch::Search;
using Matches = QList<qint64>;

namespace {

// The spans point into the chunks' own bytes and copy nothing, so the list handed in must outlive
// each search made over them.
std::vector<std::span<const std::uint8_t>> spans(const QList<QByteArray>& chunks)
{
    std::vector<std::span<const std::uint8_t>> made;
    for (const QByteArray& chunk : chunks)
        made.emplace_back(reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                          static_cast<std::size_t>(chunk.size()));
    return made;
}

// Every start of the pattern, by comparing at each position.
Matches naiveMatches(const QByteArray& text, const QByteArray& pattern, bool caseSensitive)
{
    // The folding is bytesearch::lowerCase itself, so this comparison doesn't judge the folding
    // table. foldsTheCodePagesLetters does that with ranges of its own.
    const auto fold = [caseSensitive](char c) {
        const auto b = static_cast<unsigned char>(c);
        return caseSensitive ? b : bytesearch::lowerCase(b);
    };
    Matches found;
    // An empty pattern matches nowhere. A pattern longer than the text ends the loop before its
    // first round, which works because qsizetype is signed.
    for (qsizetype s = 0; s + pattern.size() <= text.size() && !pattern.isEmpty(); ++s) {
        bool same = true;
        for (qsizetype i = 0; i < pattern.size() && same; ++i)
            same = fold(text[s + i]) == fold(pattern[i]);
        if (same)
            found << s;
    }
    return found;
}

// The search one slice of `budget` bytes at a time, as the window runs it.
Search sliced(Search search, qint64 budget)
{
    // run() returns true once the search is over. The cap turns a search that never ends into one
    // returned unfinished, so the caller's comparisons still get their turn and the test doesn't
    // hang.
    int slices = 0;
    while (!search.run(budget))
        if (++slices > 1'000'000)
            break;
    return search;
}

// Checks next and previous from every position and the count against the
// matches stated, whole and in slices.
void checkAgainst(const ChunkList& list, const QByteArray& pattern, bool caseSensitive,
                  const Matches& matches)
{
    const auto bytes = list.bytes();
    const Pattern compiled(pattern, caseSensitive);
    QCOMPARE(Search::countAll(bytes, compiled), matches.size());
    // Slices of one to three bytes make the search stop and resume inside partial matches and at
    // chunk borders. The last budget, 2^40, is far larger than the texts here, so it covers the
    // search done in one go.
    for (const qint64 budget : {qint64(1), qint64(2), qint64(3), qint64(1) << 40}) {
        QCOMPARE(sliced(Search::count(bytes, compiled), budget).matches(), matches.size());
        // The position just past the last byte is included: from there next can only wrap, while
        // previous still sees each match.
        for (qint64 p = 0; p <= bytes.size; ++p) {
            // A match at p itself counts for next. With matches 0 and 3, p = 3 gives 3, and p = 4
            // finds none ahead and wraps to 0. Without matches, value(0, -1) gives -1.
            const auto after = std::find_if(matches.begin(), matches.end(), [p](qint64 m) { return m >= p; });
            const qint64 next = after != matches.end() ? *after : matches.value(0, -1);
            const Search n = sliced(Search::next(bytes, compiled, p), budget);
            QCOMPARE(n.found(), next);
            // The test for next >= 0 is needed because -1, for no match, is also less than p and
            // would pass as wrapped.
            QCOMPARE(n.wrapped(), next >= 0 && next < p);

            // Previous wants a match strictly before p, so that repeating it from a match moves
            // on. With matches 0 and 3, p = 3 gives 0, and p = 0 wraps to 3.
            const auto before =
                std::find_if(matches.rbegin(), matches.rend(), [p](qint64 m) { return m < p; });
            const qint64 previous =
                before != matches.rend() ? *before : (matches.isEmpty() ? -1 : matches.last());
            const Search b = sliced(Search::previous(bytes, compiled, p), budget);
            QCOMPARE(b.found(), previous);
            // No guard is needed here: p is never negative, so the -1 for no match can't reach it.
            QCOMPARE(b.wrapped(), previous >= p);
        }
    }
}

}  // namespace

// Qt Test runs the private slots as tests and feeds findsEachMatch from the _data slot of the same
// name. The first tests drive Search directly, the runner ones go through SearchRunner and its
// signals.
class ByteSearchTest : public QObject {
    Q_OBJECT
private slots:
    void findsEachMatch_data();
    void findsEachMatch();
    void agreesWithComparingAtEachPosition();
    void foldsTheCodePagesLetters();
    void slicesSayHowFarTheyCame();
    void runnerReportsAShortSearchAtOnce();
    void runnerSearchesBetweenEvents();
    void runnerStopsAndDropsTheOldSearch();
};

// Each row gives the stored chunks, the pattern, whether case counts, and the expected starts.
// Starts are offsets into the chunks joined together, in ascending order, which checkAgainst
// relies on when it looks for the nearest match.
void ByteSearchTest::findsEachMatch_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<Matches>("matches");

    using Chunks = QList<QByteArray>;
    QTest::newRow("in one chunk") << Chunks{"xxabcxx"} << QByteArray("abc") << true << Matches{2};
    QTest::newRow("across a border") << Chunks{"xxab", "cyy"} << QByteArray("abc") << true << Matches{2};
    QTest::newRow("across three chunks")
        << Chunks{"xa", "b", "cx"} << QByteArray("abc") << true << Matches{1};
    QTest::newRow("chunks of one byte")
        << Chunks{"a", "b", "a", "b", "c"} << QByteArray("abc") << true << Matches{2};
    QTest::newRow("at the first byte") << Chunks{"abx", "yz"} << QByteArray("ab") << true << Matches{0};
    QTest::newRow("at the last byte") << Chunks{"xy", "zab"} << QByteArray("ab") << true << Matches{3};
    QTest::newRow("one byte at the last byte") << Chunks{"xyz"} << QByteArray("z") << true << Matches{2};
    QTest::newRow("the whole text") << Chunks{"ab", "c"} << QByteArray("abc") << true << Matches{0};
    QTest::newRow("overlapping") << Chunks{"aaa"} << QByteArray("aa") << true << Matches{0, 1};
    QTest::newRow("overlapping across borders")
        << Chunks{"a", "a", "a"} << QByteArray("aa") << true << Matches{0, 1};
    QTest::newRow("overlapping with a period")
        << Chunks{"abab", "ab"} << QByteArray("abab") << true << Matches{0, 2};
    // The matches share the "ab" at offsets 3 and 4: after the match at 0, a shift by the full
    // pattern length of 5 would miss the one at 3.
    QTest::newRow("a shift past a partial match")
        << Chunks{"abcabcab"} << QByteArray("abcab") << true << Matches{0, 3};
    QTest::newRow("many in a row") << Chunks{"xAxAx", "AxA"} << QByteArray("A") << true
                                   << Matches{1, 3, 5, 7};
    // The lengths are given because a QByteArray made from a plain literal ends at the first zero
    // byte.
    QTest::newRow("code 0 and 255") << Chunks{QByteArray("\0\xff\0", 3), QByteArray("\xff", 1)}
                                    << QByteArray("\0\xff", 2) << true << Matches{0, 2};
    QTest::newRow("no match") << Chunks{"hello", "world"} << QByteArray("xyz") << true << Matches{};
    QTest::newRow("pattern longer than the text") << Chunks{"ab"} << QByteArray("abc") << true << Matches{};
    QTest::newRow("nothing stored") << Chunks{} << QByteArray("a") << true << Matches{};
    QTest::newRow("empty chunks between")
        << Chunks{"", "xa", "", "bx", ""} << QByteArray("ab") << true << Matches{1};
    QTest::newRow("case kept") << Chunks{"Abc", "aBC", "abc"} << QByteArray("abc") << true << Matches{6};
    QTest::newRow("case ignored") << Chunks{"Abc", "aBC", "abc"} << QByteArray("abc") << false
                                  << Matches{0, 3, 6};
    // The pattern's literal is split because b and c are hex digits and would otherwise be read as
    // part of the \xe4 escape.
    QTest::newRow("ä finds Ä across a border") << Chunks{"x\xc4", "BC\xe4", "bc"}
                                               << QByteArray("\xe4"
                                                             "bc")
                                               << false << Matches{1, 4};
    QTest::newRow("Ä kept apart from ä") << Chunks{"x\xc4", "BC\xe4", "bc"}
                                         << QByteArray("\xe4"
                                                       "bc")
                                         << true << Matches{4};
    QTest::newRow("one letter in either case, far apart")
        << Chunks{QByteArray(8, 'x') + "\xc4" + QByteArray(20, 'x') + "\xe4" + QByteArray(9, 'x')}
        << QByteArray("\xe4") << false << Matches{8, 29};
    QTest::newRow("Ö ö Ü ü É é") << Chunks{"\xd6\xf6\xdc\xfc\xc9\xe9"}
                                 << QByteArray("\xf6\xf6\xfc\xfc\xe9\xe9") << false << Matches{0};
    // These capitals don't follow the distance of 32 that the other letters have: the first three
    // are 16 below their small letters, and 0x9f pairs with 0xff.
    QTest::newRow("Š Œ Ž Ÿ") << Chunks{"\x8a\x8c\x8e\x9f"} << QByteArray("\x9a\x9c\x9e\xff") << false
                             << Matches{0};
    // 0xd7 and 0xf7 are 32 apart like a letter pair, so folding by range alone would also report a
    // match at 0.
    QTest::newRow("× and ÷ are no letters")
        << Chunks{"\xd7\xf7"} << QByteArray("\xf7") << false << Matches{1};
    QTest::newRow("ß has no capital") << Chunks{"SS\xdf"} << QByteArray("\xdf") << false << Matches{2};
    QTest::newRow("digits and signs stay") << Chunks{"1!@"} << QByteArray("1!@") << false << Matches{0};
}

void ByteSearchTest::findsEachMatch()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, caseSensitive);
    QFETCH(Matches, matches);
    checkAgainst(ChunkList(spans(chunks)), pattern, caseSensitive, matches);
}

// Texts of few letters cut at random places, so that matches lie across
// borders in every way; what comparing at each position finds is the truth.
void ByteSearchTest::agreesWithComparingAtEachPosition()
{
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator random(20);
    const QByteArray letters("aAbB\xe4\xc4");
    for (int round = 0; round < 200; ++round) {
        // The upper bound is exclusive: texts have 1 to 59 bytes and patterns 1 to 5, so now and
        // then a pattern can be longer than its text.
        QByteArray text(random.bounded(1, 60), Qt::Uninitialized);
        for (char& c : text)
            c = letters[random.bounded(letters.size())];
        QByteArray pattern(random.bounded(1, 6), Qt::Uninitialized);
        for (char& c : pattern)
            c = letters[random.bounded(letters.size())];
        QList<QByteArray> chunks;
        for (qsizetype at = 0; at < text.size();) {
            // A size of 0 adds an empty chunk and leaves the position where it was. A size beyond
            // the end is cut short by mid(), and the loop then ends.
            const qsizetype size = random.bounded(0, 9);
            chunks << text.mid(at, size);
            at += size;
        }
        const bool caseSensitive = round % 2 == 0;
        checkAgainst(ChunkList(spans(chunks)), pattern, caseSensitive,
                     naiveMatches(text, pattern, caseSensitive));
        // A failed QCOMPARE only leaves checkAgainst, not this function, so the loop has to ask.
        // It prints the round's data and stops at the first failure.
        if (QTest::currentTestFailed()) {
            qWarning() << "text" << text.toHex() << "pattern" << pattern.toHex() << "case" << caseSensitive;
            return;
        }
    }
}

void ByteSearchTest::foldsTheCodePagesLetters()
{
    for (int c = 0; c < 256; ++c) {
        int lower = c;
        // Both ranges lie 32 below their small letters: 0x41 goes to 0x61 and 0xde to 0xfe. Codes
        // that meet no condition must come back unchanged, small letters included.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7))
            lower = c + 32;
        else if (c == 0x8a || c == 0x8c || c == 0x8e)
            lower = c + 16;
        else if (c == 0x9f)
            lower = 0xff;
        QCOMPARE(int(bytesearch::lowerCase(static_cast<unsigned char>(c))), lower);
    }
}

// The window shows how far a long search has come and drops it between
// slices: a slice searches no more than it is given.
void ByteSearchTest::slicesSayHowFarTheyCame()
{
    const QByteArray chunk(1000, 'x');
    const QList<QByteArray> chunks{chunk, chunk, chunk + "needle"};
    // The text has 3006 bytes and the pattern 6, so a match can start at 0 to 3000. Those 3001
    // starts are what toSearch() reports, and the match is at the very last, left over for the
    // third slice.
    const ChunkList list(spans(chunks));
    Search search = Search::next(list.bytes(), Pattern("needle", true), 0);
    QVERIFY(!search.run(1500));
    QCOMPARE(search.searched(), 1500);
    QCOMPARE(search.toSearch(), 3001);
    QVERIFY(!search.run(1500));
    QCOMPARE(search.searched(), 3000);
    QVERIFY(search.run(1500));
    QCOMPARE(search.found(), 3000);
    QVERIFY(!search.wrapped());
}

namespace {

// What a runner told, in order.
struct Told {
    // The lambdas hold this, so a Told must stay where it was made and live while its runner
    // emits. The initial -2 means that no search finished, as distinct from the -1 of a search
    // without a match.
    QStringList events;
    qint64 found = -2;
    explicit Told(SearchRunner& runner)
    {
        QObject::connect(&runner, &SearchRunner::searchingChanged,
                         [this](bool on) { events << (on ? "searching" : "not searching"); });
        QObject::connect(&runner, &SearchRunner::finished, [this](const Search& search) {
            events << "finished";
            found = search.found();
        });
    }
};

// Kept at namespace scope so that the spans made from it stay valid throughout each test. The
// needle starts at offset 2000, in the second chunk.
const QList<QByteArray> haystack{QByteArray(1000, 'x'), QByteArray(1000, 'x') + "needle"};

}  // namespace

void ByteSearchTest::runnerReportsAShortSearchAtOnce()
{
    const ChunkList list(spans(haystack));
    SearchRunner runner;
    Told told(runner);
    runner.start(Search::next(list.bytes(), Pattern("needle", true), 0));
    // The events are checked without running the event loop: finished must come from within
    // start(), and searchingChanged must not be emitted for so short a search.
    QCOMPARE(told.events, QStringList{"finished"});
    QCOMPARE(told.found, 2000);
    QVERIFY(!runner.isRunning());
}

void ByteSearchTest::runnerSearchesBetweenEvents()
{
    const ChunkList list(spans(haystack));
    SearchRunner runner;
    // With slices this small the match at 2000 isn't reached within start(). The rest runs from
    // the event loop, which QTRY_VERIFY keeps going.
    runner.setSlice(100);
    Told told(runner);
    runner.start(Search::next(list.bytes(), Pattern("needle", true), 0));
    QCOMPARE(told.events, QStringList{"searching"});
    QVERIFY(runner.isRunning());
    QTRY_VERIFY(!runner.isRunning());
    // The end of searching is told before the result, so whoever handles finished has already
    // heard that the search is over.
    QCOMPARE(told.events, (QStringList{"searching", "not searching", "finished"}));
    QCOMPARE(told.found, 2000);
}

void ByteSearchTest::runnerStopsAndDropsTheOldSearch()
{
    const ChunkList list(spans(haystack));
    SearchRunner runner;
    runner.setSlice(100);
    Told told(runner);
    runner.start(Search::next(list.bytes(), Pattern("needle", true), 0));
    // Gives the search a chance to go on from the event loop before it is stopped, so that stop()
    // meets one under way.
    QCoreApplication::processEvents();
    runner.stop();
    QCOMPARE(told.events, (QStringList{"searching", "not searching"}));
    // Lets anything still queued from the stopped search run; it must add no event, finished least
    // of all.
    QTest::qWait(20);
    QCOMPARE(told.events.size(), 2);

    // A new search while one runs: only the new one reports.
    runner.start(Search::next(list.bytes(), Pattern("needle", true), 0));
    // The search starts at the end of the 2006 bytes and goes back. The x's end at 1999, so the
    // last "xx" is at 1998, while the replaced search would have told 2000.
    runner.start(Search::previous(list.bytes(), Pattern("xx", true), 2006));
    QTRY_VERIFY(!runner.isRunning());
    QCOMPARE(told.events.count("finished"), 1);
    QCOMPARE(told.found, 1998);
}

// Runs the tests under a QCoreApplication, which supplies the event loop the runner tests need
// without a display.
QTEST_GUILESS_MAIN(ByteSearchTest)
#include "test_byte_search.moc"
