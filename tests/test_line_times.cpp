// SPDX-License-Identifier: GPL-3.0-or-later
// When each line of the receive views arrived: the time of its first byte as
// the library read it, kept through the receive poll; the tool tip over a
// line and "Speichern mit Zeitstempeln…". Run in English, each case
// installing the language it reads, and in a zone an hour east of UTC, so
// that a time shown is the local one.
#include "compact_view.h"
#include "line_times.h"
#include "line_tool_tip.h"
#include "save_through_menu.h"
#include "text_view.h"
#include "translations.h"
#include "window_fixture.h"

#include <QHelpEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <array>
#include <map>

namespace {

// Feeds bytes with chosen arrival times through a fake library into a real window and checks what
// the receive views make of them: line times, tool tips and saved files. receive() queues the
// bytes and runs the poll, Timer1Timer; linesOf() then boils a view's lines down to short strings
// to compare, and toolTipAt() asks for a tip as hovering would. The fake library is shared state,
// so its queue must be empty before a receive. Cases that read German or English text install the
// language before making the window.
constexpr qint64 t0 = 1798111214123;  // 2026-12-24 11:20:14.123 UTC

// The chunks arrive at t0 + their offset in ms, all in one tick (the
// library's clock moving on as the poll reads) or each in a tick of its own.
void receive(TForm1& form, const QList<QByteArray>& chunks, const QList<int>& offsets, bool tickPerChunk)
{
    if (tickPerChunk) {
        for (qsizetype k = 0; k < chunks.size(); ++k) {
            fake::library().received.assign(chunks[k].begin(), chunks[k].end());
            fake::library().receivedAt = t0 + offsets[k];
            form.Timer1Timer();
        }
        return;
    }
    std::vector<qint64> timeOfByte;
    for (qsizetype k = 0; k < chunks.size(); ++k)
        for (const char byte : chunks[k]) {
            fake::library().received.push_back(static_cast<unsigned char>(byte));
            timeOfByte.push_back(t0 + offsets[k]);
        }
    // INBUFFER comes before each READBYTE: the next byte's time is set there.
    fake::library().beforeInBuffer = [timeOfByte] {
        // Counts the bytes already read, which is the index of the next one. With two bytes at 0
        // ms and four at 3 ms, two read leave four, so 6 - 4 = 2 picks the first byte of the
        // second chunk. This holds only if the queue was empty before the first byte was pushed.
        const auto next = timeOfByte.size() - fake::library().received.size();
        if (next < timeOfByte.size())
            fake::library().receivedAt = timeOfByte[next];
    };
    form.Timer1Timer();
    // Left in place, the hook would overwrite the time a later tick sets with the old ones of this
    // call.
    fake::library().beforeInBuffer = nullptr;
}

// Each line as "time@first-end": its time as an offset from t0, the bytes it
// shows; "none" for a line that shows none.
template <class Lines> QStringList linesOf(const Lines& lines)
{
    QStringList got;
    for (int i = 0; i < lines.lines(); ++i) {
        const std::optional<LineBytes> bytes = lines.bytesOf(i);
        const std::optional<qint64> at = bytes ? lines.received().lineTimes().at(bytes->first) : std::nullopt;
        // The range is half-open: AB and its 13 at the start read as 0-3. An offset of -1 marks a
        // line that has bytes but no time.
        got << (bytes ? QStringLiteral("%1@%2-%3").arg(at ? *at - t0 : -1).arg(bytes->first).arg(bytes->end)
                      : QStringLiteral("none"));
    }
    return got;
}

QString toolTipAt(QWidget* viewport, QPoint at)
{
    QToolTip::hideText();
    // Sent straight to the viewport, the event is handled before sendEvent returns, with no mouse
    // movement or hover delay to wait for. A null string means that no tip is visible.
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class LineTimesTest : public QObject {
    Q_OBJECT
private slots:
    void eachLineHasItsFirstBytesTime_data();
    void eachLineHasItsFirstBytesTime();
    void clearForgetsTheTimes();
    void noteAfterNoteIsFoundAgain();
    void aRunReadInOneGoCostsOneNote();
    void toolTipSaysWhenWhichLineAndWhichBytes_data();
    void toolTipSaysWhenWhichLineAndWhichBytes();
    void hoveringALineShowsItsToolTip_data();
    void hoveringALineShowsItsToolTip();
    void savedWithTimestamps_data();
    void savedWithTimestamps();

private:
    QTemporaryDir dir_;
};

void LineTimesTest::eachLineHasItsFirstBytesTime_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<bool>("tickPerChunk");
    QTest::addColumn<QStringList>("decimal");
    QTest::addColumn<QStringList>("text");
    // The decimal view shows the 13 and 10 as entries and goes on in the same line, so its one
    // line has all 10 bytes. The text view ends a line at each 13 and leaves out positions 3 and
    // 7, the 10s.
    QTest::newRow("one chunk, three text lines")
        << QList<QByteArray>{"AB\r\nCD\r\nEF"} << QList<int>{0} << false << QStringList{"0@0-10"}
        << QStringList{"0@0-3", "0@4-7", "0@8-10"};
    // The 10 after a 13 is no character of the text line it lies before.
    for (const bool ticks : {false, true})
        QTest::addRow("a text line over two chunks, the next begins after a 10%s",
                      ticks ? ", a tick each" : "")
            << QList<QByteArray>{"ABC", "DE\r\n", "F"} << QList<int>{0, 5, 9} << ticks << QStringList{"0@0-8"}
            << QStringList{"0@0-6", "9@7-8"};
    // D lies at position 4 and came with the second chunk, so its line has time 3, though that
    // chunk's first byte still belongs to the line before.
    QTest::newRow("a text line beginning inside a chunk")
        << QList<QByteArray>{"AB", "C\rDE"} << QList<int>{0, 3} << false << QStringList{"0@0-6"}
        << QStringList{"0@0-4", "3@4-6"};
    // 21 entries "200 " make 84 characters: the decimal line ends after them.
    QTest::newRow("a decimal line over two chunks, the next beginning inside one")
        << QList<QByteArray>{QByteArray(20, '\xc8'), QByteArray(5, '\xc8')} << QList<int>{0, 7} << false
        << QStringList{"0@0-21", "7@21-25"} << QStringList{"0@0-25"};
    // 27 entries "65 " make 81 characters.
    QTest::newRow("a text line ended by its length")
        << QList<QByteArray>{QByteArray(64, 'A'), QByteArray(6, 'A')} << QList<int>{0, 4} << false
        << QStringList{"0@0-27", "0@27-54", "0@54-70"} << QStringList{"0@0-65", "4@65-70"};
    // The 0 at position 3 shows no character in the text view, so the second line starts with B at
    // position 4 and has B's time, 6, not 2. The 0 is built with a count because a plain literal
    // would end at it and give an empty array.
    for (const bool ticks : {false, true})
        QTest::addRow("a 0 before a text line's first character%s", ticks ? ", a tick each" : "")
            << QList<QByteArray>{"A\r\n", QByteArray(1, '\0'), "B"} << QList<int>{0, 2, 6} << ticks
            << QStringList{"0@0-5"} << QStringList{"0@0-2", "6@4-5"};
    QTest::newRow("a 13 at the end leaves an empty line waiting")
        << QList<QByteArray>{"AB\r"} << QList<int>{0} << false << QStringList{"0@0-3"}
        << QStringList{"0@0-3", "none"};
    // Times are kept as read, neither sorted nor raised to the one before: the second text line is
    // 800 ms earlier than the first.
    QTest::newRow("a clock set back")
        << QList<QByteArray>{"A\r", "B\r", "C"} << QList<int>{900, 100, 50000} << false
        << QStringList{"900@0-5"} << QStringList{"900@0-2", "100@2-4", "50000@4-5"};
}

void LineTimesTest::eachLineHasItsFirstBytesTime()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, offsets);
    QFETCH(bool, tickPerChunk);
    QFETCH(QStringList, decimal);
    QFETCH(QStringList, text);
    auto form = freshWindow();
    receive(*form, chunks, offsets, tickPerChunk);
    QCOMPARE(linesOf(form->MemoBinIn->lines()), decimal);
    QCOMPARE(linesOf(form->MemoTextIn->lines()), text);
}

void LineTimesTest::clearForgetsTheTimes()
{
    auto form = freshWindow();
    receive(*form, {"AB\r\nC"}, {0}, false);
    form->ClearClick();
    // Positions restart at 0 after the clearing, and D begins a line of its own rather than going
    // on after the C.
    receive(*form, {"D"}, {40}, false);
    QCOMPARE(linesOf(form->MemoBinIn->lines()), QStringList{"40@0-1"});
    QCOMPARE(linesOf(form->MemoTextIn->lines()), QStringList{"40@0-1"});
}

// Notes of every size of step, in blocks, found again against a plain map.
void LineTimesTest::noteAfterNoteIsFoundAgain()
{
    LineTimes times;
    std::map<qsizetype, qint64> noted;
    QRandomGenerator random(20);
    qsizetype position = 0;
    qint64 ms = t0;
    for (int k = 0; k < 1000; ++k) {
        const int size = random.bounded(4);  // steps of 1, 2, 3 and 5 bytes as 7-bit pieces
        // The + 1 keeps the positions strictly rising, so no two notes share a key of the map, and
        // the first is at least 1, which leaves a byte before it to ask for.
        position += random.bounded(std::array<int, 4>{100, 10'000, 1'000'000, 1 << 30}[size]) + 1;
        // Up to 20 ms are taken off, so time may also run backwards from one note to the next.
        ms += random.bounded(std::array<int, 4>{100, 100'000, 50'000'000, 1 << 30}[size]) - 20;
        // Ending the text line first makes each A begin a new one, so that its time has to be
        // noted.
        times.textLineEnded();
        times.begun(position, 'A', ms);
        noted.emplace(position, ms);
    }
    QCOMPARE(times.at(noted.begin()->first - 1), std::nullopt);
    // A note holds from its own position up to the byte before the next note, so both ends of that
    // stretch are checked.
    for (const auto& [at, time] : noted) {
        QCOMPARE(times.at(at), time);
        const auto next = noted.upper_bound(at);
        if (next != noted.end() && next->first > at + 1)
            QCOMPARE(times.at(next->first - 1), time);
    }
    QCOMPARE(times.at(noted.rbegin()->first + 100), noted.rbegin()->second);
}

// A flood read at one moment is one note; a slow line, short lines each read
// on their own, costs well under half a byte a byte.
void LineTimesTest::aRunReadInOneGoCostsOneNote()
{
    auto form = freshWindow();
    const QByteArray line = "temperature 21.5 C, pressure 1013 hPa\r\n";
    QByteArray flood;
    for (int k = 0; k < 10'000; ++k)
        flood += line;
    receive(*form, {flood}, {0}, false);
    const LineTimes& times = form->MemoBinIn->lines().received().lineTimes();
    // All 10,000 text lines begin at the same time, so the notes must not grow with the flood's
    // 390,000 bytes.
    QVERIFY2(times.heldBytes() <= 64, qPrintable(QString::number(times.heldBytes())));

    form->ClearClick();
    QList<int> offsets;
    for (int k = 0; k < 10'000; ++k)
        offsets << k * 3;
    // Each 39-byte line now begins 3 ms after the one before and needs its own time. Half a byte a
    // byte allows 19.5 bytes for each line.
    receive(*form, QList<QByteArray>(10'000, line), offsets, false);
    const double perByte = double(times.heldBytes()) / double(flood.size());
    QVERIFY2(perByte <= 0.5, qPrintable(QString::number(perByte)));
}

void LineTimesTest::toolTipSaysWhenWhichLineAndWhichBytes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("tip");
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // "HI\r\n" at t0, then "OK\r" 8 ms later.
    QTest::newRow("de decimal") << german << true << 0
                                << QString::fromUtf8(
                                       "empfangen am 24.12.2026 um 12:20:14,123\nZeile 1, Bytes 1–7");
    QTest::newRow("de text") << german << false << 1
                             << QString::fromUtf8(
                                    "empfangen am 24.12.2026 um 12:20:14,131\nZeile 2, Bytes 5–7");
    QTest::newRow("de nothing yet") << german << false << 2 << QString::fromUtf8("Zeile 3, nichts empfangen");
    QTest::newRow("en decimal") << english << true << 0
                                << QString::fromUtf8(
                                       "received on 2026-12-24 at 12:20:14.123\nLine 1, bytes 1–7");
    QTest::newRow("en text") << english << false << 0
                             << QString::fromUtf8(
                                    "received on 2026-12-24 at 12:20:14.123\nLine 1, bytes 1–3");
    QTest::newRow("en nothing yet") << english << false << 2 << QString::fromUtf8("Line 3, nothing received");
}

void LineTimesTest::toolTipSaysWhenWhichLineAndWhichBytes()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, decimal);
    QFETCH(int, line);
    QFETCH(QString, tip);
    Translations translations(locale);
    translations.install();
    auto form = freshWindow();
    receive(*form, {"HI\r\n", "OK\r"}, {0, 8}, false);
    const QString shown = decimal ? lineToolTip(line, form->MemoBinIn->lines().bytesOf(line),
                                                form->MemoBinIn->lines().received().lineTimes())
                                  : lineToolTip(line, form->MemoTextIn->lines().bytesOf(line),
                                                form->MemoTextIn->lines().received().lineTimes());
    QCOMPARE(shown, tip);
}

void LineTimesTest::hoveringALineShowsItsToolTip_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip");
    // "\r" at t0, "OK" 8 ms later: one decimal line, two text lines.
    QTest::newRow("the decimal line")
        << true << 0 << QString::fromUtf8("empfangen am 24.12.2026 um 12:20:14,123\nZeile 1, Bytes 1–3");
    // Unlike an empty line still waiting for bytes, a place below the last line gives no tip at
    // all.
    QTest::newRow("below the decimal view's lines") << true << 1 << QString();
    QTest::newRow("a text line of one byte")
        << false << 0 << QString::fromUtf8("empfangen am 24.12.2026 um 12:20:14,123\nZeile 1, Byte 1");
    QTest::newRow("the second text line")
        << false << 1 << QString::fromUtf8("empfangen am 24.12.2026 um 12:20:14,131\nZeile 2, Bytes 2–3");
    QTest::newRow("below the text view's lines") << false << 2 << QString();
}

void LineTimesTest::hoveringALineShowsItsToolTip()
{
    QFETCH(bool, decimal);
    QFETCH(int, row);
    QFETCH(QString, tip);
    Translations german(QLocale(QLocale::German, QLocale::Germany));
    german.install();
    auto form = freshWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    receive(*form, {"\r", "OK"}, {0, 8}, false);
    QAbstractScrollArea* view = decimal ? static_cast<QAbstractScrollArea*>(form->MemoBinIn)
                                        : static_cast<QAbstractScrollArea*>(form->MemoTextIn);
    const int spacing = view->fontMetrics().lineSpacing();
    // Aims at the middle of the row, away from its neighbours: with a spacing of 16, row 1 is
    // asked at y = 24. This counts on the view not being scrolled.
    QCOMPARE(toolTipAt(view->viewport(), QPoint(20, row * spacing + spacing / 2)), tip);
}

void LineTimesTest::savedWithTimestamps_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("saved");
    // "HI\r\n" at t0, "OK" 8 ms later, then twenty bytes of 200 at t0 + 1 s.
    QByteArray decimalLine0 = "72 73 13 10 79 75 ";
    for (int k = 0; k < 16; ++k)
        decimalLine0 += "200 ";
    QByteArray hexLine0 = "48 49 0D 0A 4F 4B ";
    for (int k = 0; k < 16; ++k)
        hexLine0 += "C8 ";
    QTest::newRow("decimal view") << true << false
                                  << "12:20:14.123 " + decimalLine0 + "\n12:20:15.123 200 200 200 200 ";
    // Hex changes only the form of the entries: the line is still split where its decimal text
    // passes 80 characters, though 22 hex entries make just 66.
    QTest::newRow("decimal view in hex")
        << true << true << "12:20:14.123 " + hexLine0 + "\n12:20:15.123 C8 C8 C8 C8 ";
    // The text view's bytes are saved as received, the 10 included. The 200s go on in the line of
    // OK, so their later time is not written. Saved times have a dot even with German installed,
    // unlike the tool tips.
    QTest::newRow("text view") << false << false
                               << "12:20:14.123 HI\r\n12:20:14.131 OK" + QByteArray(20, '\xc8');
}

void LineTimesTest::savedWithTimestamps()
{
    QFETCH(bool, decimal);
    QFETCH(bool, hex);
    QFETCH(QByteArray, saved);
    Translations german(QLocale(QLocale::German, QLocale::Germany));
    german.install();
    auto form = freshWindow();
    form->show();
    form->MemoBinIn->setHex(hex);
    receive(*form, {"HI\r\n", "OK", QByteArray(20, '\xc8')}, {0, 8, 1000}, false);
    // The row's tag keeps the files of the three rows apart; dir_ removes them when the test
    // object goes.
    const QString path = dir_.filePath(QString(QTest::currentDataTag()) + ".txt");
    QWidget* target = decimal ? form->MemoBinIn->viewport() : form->MemoTextIn->viewport();
    saveThroughContextMenu(target, path, QString::fromUtf8("Speichern mit Zeitstempeln…"));
    // Compares again for a while, so the file may also be finished after the call above has
    // returned.
    QTRY_COMPARE(contentsOf(path), saved);
}

QTEST_MAIN(LineTimesTest)
#include "test_line_times.moc"
