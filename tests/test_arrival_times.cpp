// SPDX-License-Identifier: GPL-3.0-or-later
// When received bytes were read from the line: RECEIVEDAT over a
// pseudo-terminal and the loopback plug, the reader's marks of its chunks,
// and the timestamped log that writes each chunk as a line.
#include "TRMCOMdec.h"
#include "continuous_reader.h"
#include "device_opener.h"
#include "far_end.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <thread>

namespace {

std::int64_t now() { return QDateTime::currentMSecsSinceEpoch(); }

QString info()
{
    char text[4096];
    COMINFO(text, sizeof text);
    return QString::fromUtf8(text);
}

// Waits, without reading, until the port holds bytes.
bool waitForInput()
{
    QDeadlineTimer deadline(5000);
    while (INBUFFER() == 0)
        if (deadline.hasExpired())
            return false;
    return true;
}

QByteArray receiveAll()
{
    QByteArray got;
    while (INBUFFER() != 0)
        got += char(READBYTE());
    return got;
}

std::int64_t receivedAt()
{
    std::int64_t at = -1;
    return RECEIVEDAT(&at) == 1 ? at : -1;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The log's time as a moment, or -1 when the line is not of the log's form.
std::int64_t timeOfLine(const QString& line, QString& hex)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})  ((?:[0-9A-F]{2} )*[0-9A-F]{2})$"));
    const auto match = form.match(line);
    if (!match.hasMatch())
        return -1;
    hex = match.captured(2);
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        .toMSecsSinceEpoch();
}

// The log's lines, each checked against the form.
QStringList linesOf(const QByteArray& log)
{
    QStringList lines = QString::fromLatin1(log).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

class ArrivalTimesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void eachLineHasTheTimeItsFirstByteWasRead();
    void nothingReadYetIsUnknown();
    void theReaderMarksEachChunkItRead();
    void aDribbleIsReadAFewTimesATick();
    void timesStayInOrderThroughAFlood();
    void theLoopbackTimesWhatWasSent();
    void theTimestampedLogWritesEachChunkAsALine_data();
    void theTimestampedLogWritesEachChunkAsALine();
    void theTimestampedLogGoesBesideTheRawOne();
    void theTimestampedLogWaitsForAFifosReader();
    void theTimestampedLogFollowsAMovedFileAndSaysAFullDisk();

private:
    QTemporaryDir dir_;
    QString link_;
    std::unique_ptr<FarEnd> board_;
};

void ArrivalTimesTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    link_ = dir_.filePath("board");
}

void ArrivalTimesTest::init()
{
    qputenv("TELMUR_COM2", link_.toLocal8Bit());
    qputenv("TELMUR_COM3", "loop://");
    board_ = std::make_unique<FarEnd>(link_);
}

void ArrivalTimesTest::cleanup()
{
    LOGTIMESTAMPS(nullptr);
    LOGFILE(nullptr);
    CLOSECOM();
    board_.reset();
}

// Lines written at known moments, the second while the first is still
// unread: each line's first byte has a time within its own moments.
void ArrivalTimesTest::eachLineHasTheTimeItsFirstByteWasRead()
{
    QVERIFY(OPENCOM("COM2:115200,N,8,1") > 0);
    const std::int64_t beforeFirst = now();
    board_->write("first\r\n");
    QVERIFY(waitForInput());
    const std::int64_t afterFirst = now();
    QTest::qWait(5);
    const std::int64_t beforeSecond = now();
    board_->write("second\r\n");
    QCOMPARE(char(READBYTE()), 'f');
    const std::int64_t first = receivedAt();
    QVERIFY2(beforeFirst <= first && first <= afterFirst,
             qPrintable(QStringLiteral("%1 not within %2..%3").arg(first).arg(beforeFirst).arg(afterFirst)));
    QByteArray rest;
    QDeadlineTimer deadline(5000);
    while (!rest.endsWith("second\r\n") && !deadline.hasExpired())
        rest += receiveAll();
    const std::int64_t afterSecond = now();
    QCOMPARE(rest, QByteArray("irst\r\nsecond\r\n"));
    // The last byte read is the second line's: its time, not the first's.
    const std::int64_t second = receivedAt();
    QVERIFY2(
        beforeSecond <= second && second <= afterSecond,
        qPrintable(QStringLiteral("%1 not within %2..%3").arg(second).arg(beforeSecond).arg(afterSecond)));
    // Still known once the port is closed.
    CLOSECOM();
    QCOMPARE(receivedAt(), second);
}

void ArrivalTimesTest::nothingReadYetIsUnknown()
{
    std::int64_t untouched = 42;
    QVERIFY(OPENCOM("COM2:9600,N,8,1") > 0);
    QCOMPARE(RECEIVEDAT(&untouched), 0);
    QCOMPARE(untouched, std::int64_t{42});
    board_->write("x");
    QVERIFY(waitForInput());
    QCOMPARE(RECEIVEDAT(&untouched), 0);  // waiting, not yet given out
    QCOMPARE(READBYTE(), int('x'));
    QCOMPARE(RECEIVEDAT(nullptr), 1);
    // A port opened again starts anew.
    QVERIFY(OPENCOM("COM2:9600,N,8,1") > 0);
    QCOMPARE(RECEIVEDAT(&untouched), 0);
}

// Both chunks wait in the reader's ring, then go out in one span: each
// keeps the time it was read, at the offset it begins.
void ArrivalTimesTest::theReaderMarksEachChunkItRead()
{
    const auto settings = std::get<trmcom::LineSettings>(trmcom::parseModeString("COM2:115200,N,8,1"));
    auto opened = trmcom::openDevice(link_.toStdString(), settings);
    QVERIFY(opened.device);
    auto device = trmcom::drainContinuously(std::move(opened.device));
    const auto heldAtLeast = [&](int bytes) {
        QDeadlineTimer deadline(5000);
        while (device->waiting().bytes < bytes)
            if (deadline.hasExpired())
                return false;
        return true;
    };
    const std::int64_t t0 = now();
    board_->write("abc");
    QVERIFY(heldAtLeast(3));
    const std::int64_t t1 = now();
    QTest::qWait(5);
    const std::int64_t t2 = now();
    board_->write("defgh");
    QVERIFY(heldAtLeast(8));
    const std::int64_t t3 = now();
    QCOMPARE(device->takeHeld().size(), std::size_t{8});
    std::vector<trmcom::Arrival> arrivals;
    device->arrivalsOfHanded(arrivals);
    QCOMPARE(arrivals.size(), std::size_t{2});
    QCOMPARE(arrivals[0].offset, std::size_t{0});
    QCOMPARE(arrivals[1].offset, std::size_t{3});
    QVERIFY(!arrivals[0].begunBefore && !arrivals[1].begunBefore);
    QVERIFY(t0 <= arrivals[0].msSinceEpoch && arrivals[0].msSinceEpoch <= t1);
    QVERIFY(t2 <= arrivals[1].msSinceEpoch && arrivals[1].msSinceEpoch <= t3);

    // Released bytes take their marks with them; what is read next is new.
    const std::int64_t t4 = now();
    board_->write("i");
    QVERIFY(heldAtLeast(1));
    QCOMPARE(device->takeHeld().size(), std::size_t{1});
    device->arrivalsOfHanded(arrivals);
    QCOMPARE(arrivals.size(), std::size_t{1});
    QVERIFY(t4 <= arrivals[0].msSinceEpoch && arrivals[0].msSinceEpoch <= now());
}

// A byte every 2 ms, as a board printing at 9600 baud hands them on: the
// reader lets them gather between reads rather than waking for each, so
// they come in a few chunks a tick (one mark each), all of them, in order.
void ArrivalTimesTest::aDribbleIsReadAFewTimesATick()
{
    const auto settings = std::get<trmcom::LineSettings>(trmcom::parseModeString("COM2:9600,N,8,1"));
    auto opened = trmcom::openDevice(link_.toStdString(), settings);
    QVERIFY(opened.device);
    auto device = trmcom::drainContinuously(std::move(opened.device));
    QByteArray sent;
    for (int i = 0; i < 150; ++i) {
        sent += char('A' + i % 26);
        board_->write(sent.right(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QDeadlineTimer deadline(5000);
    while (device->waiting().bytes < sent.size())
        QVERIFY(!deadline.hasExpired());
    const auto held = device->takeHeld();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(held.data()), qsizetype(held.size())), sent);
    std::vector<trmcom::Arrival> arrivals;
    device->arrivalsOfHanded(arrivals);
    qInfo("150 bytes in %zu chunks", arrivals.size());
    // Woken for each byte, the reader would read about 150 chunks.
    QVERIFY(arrivals.size() < 50);
}

// Three times the reader's ring in small writes: the ring wraps, chunks
// are split between spans, marks come and go; the times never go back and
// stay within the flood's.
void ArrivalTimesTest::timesStayInOrderThroughAFlood()
{
    QVERIFY(OPENCOM("COM2:115200,N,8,1") > 0);
    const QByteArray piece(1000, 'z');
    constexpr int pieces = 3 * 1024;
    const std::int64_t start = now();
    std::thread writer([&] {
        for (int i = 0; i < pieces; ++i)
            board_->write(piece);
    });
    qint64 got = 0;
    std::int64_t last = start;
    bool inOrder = true;
    QDeadlineTimer deadline(60000);
    while (got < qint64{pieces} * piece.size() && !deadline.hasExpired()) {
        while (INBUFFER() != 0) {
            READBYTE();
            if (++got % 997 == 0) {
                const std::int64_t at = receivedAt();
                inOrder = inOrder && at >= last;
                last = at;
            }
        }
    }
    writer.join();
    QCOMPARE(got, qint64{pieces} * piece.size());
    QVERIFY(inOrder);
    QVERIFY(start <= last && last <= now());
}

void ArrivalTimesTest::theLoopbackTimesWhatWasSent()
{
    QVERIFY(OPENCOM("COM3:9600,N,8,1") > 0);
    const std::int64_t before = now();
    SENDBYTES(reinterpret_cast<const unsigned char*>("ab"), 2);
    const std::int64_t sent = now();
    QTest::qWait(5);
    const std::int64_t beforeSecond = now();
    SENDBYTE('c');
    const std::int64_t after = now();
    QCOMPARE(READBYTE(), int('a'));
    const std::int64_t first = receivedAt();
    QVERIFY(before <= first && first <= sent);
    QCOMPARE(receiveAll(), QByteArray("bc"));
    const std::int64_t second = receivedAt();
    QVERIFY(beforeSecond <= second && second <= after);
}

// Chunks sent to the loopback plug (whose every send is a chunk), with a
// pause between, read in one poll or in one poll each: a line for each
// chunk, in order, in the log's form, its time within the chunk's moments.
void ArrivalTimesTest::theTimestampedLogWritesEachChunkAsALine_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("pollEach");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one chunk") << QList<QByteArray>{"HI\r\n"} << false << QStringList{"48 49 0D 0A"};
    QTest::newRow("every kind of byte")
        << QList<QByteArray>{QByteArray("\x00\x7F\x80\xFF", 4)} << false << QStringList{"00 7F 80 FF"};
    QTest::newRow("two chunks, one poll")
        << QList<QByteArray>{"ab", "c"} << false << QStringList{"61 62", "63"};
    QTest::newRow("two chunks, a poll each")
        << QList<QByteArray>{"ab", "c"} << true << QStringList{"61 62", "63"};
    QTest::newRow("a chunk beyond the log's buffer") << QList<QByteArray>{QByteArray(40000, 'U')} << false
                                                     << QStringList{QStringList(40000, "55").join(' ')};
}

void ArrivalTimesTest::theTimestampedLogWritesEachChunkAsALine()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, pollEach);
    QFETCH(QStringList, lines);
    const QString path =
        dir_.filePath(QStringLiteral("chunks-%1.log").arg(QTest::currentDataTag()).replace(' ', '_'));
    QCOMPARE(LOGTIMESTAMPS(path.toLocal8Bit().constData()), 1);
    QVERIFY(OPENCOM("COM3:9600,N,8,1") > 0);
    QCOMPARE(info().section('\n', -1), "timestamped log: logging received bytes to " + path);
    QList<std::pair<std::int64_t, std::int64_t>> moments;
    QByteArray got;
    for (const QByteArray& chunk : chunks) {
        const std::int64_t before = now();
        SENDBYTES(reinterpret_cast<const unsigned char*>(chunk.constData()),
                  static_cast<std::int32_t>(chunk.size()));
        moments.append({before, now()});
        if (pollEach)
            got += receiveAll();
        QTest::qWait(5);
    }
    got += receiveAll();
    QCOMPARE(got, chunks.join());
    const QStringList written = linesOf(contentsOf(path));
    QCOMPARE(written.size(), lines.size());
    std::int64_t last = 0;
    for (qsizetype i = 0; i < written.size(); ++i) {
        QString hex;
        const std::int64_t at = timeOfLine(written[i], hex);
        QVERIFY2(at >= 0, qPrintable("not of the log's form: " + written[i].left(80)));
        QCOMPARE(hex, lines[i]);
        // To the millisecond, in local time.
        QVERIFY2(moments[i].first <= at && at <= moments[i].second, qPrintable(written[i].left(40)));
        QVERIFY(at >= last);
        last = at;
    }
}

// Raw bytes in one file, chunks in hex in the other, each said in COMINFO;
// stopping one leaves the other.
void ArrivalTimesTest::theTimestampedLogGoesBesideTheRawOne()
{
    const QString raw = dir_.filePath("raw.log");
    const QString timed = dir_.filePath("timed.log");
    QCOMPARE(LOGFILE(raw.toLocal8Bit().constData()), 1);
    QCOMPARE(LOGTIMESTAMPS(timed.toLocal8Bit().constData()), 1);
    QVERIFY(OPENCOM("COM3:9600,N,8,1") > 0);
    const QStringList word = info().split('\n');
    QCOMPARE(word.mid(word.size() - 2), QStringList({"logging received bytes to " + raw,
                                                     "timestamped log: logging received bytes to " + timed}));
    SENDBYTES(reinterpret_cast<const unsigned char*>("ok\n"), 3);
    QCOMPARE(receiveAll(), QByteArray("ok\n"));
    QCOMPARE(LOGTIMESTAMPS(""), 0);
    SENDBYTE('!');
    QCOMPARE(receiveAll(), QByteArray("!"));
    QCOMPARE(contentsOf(raw), QByteArray("ok\n!"));
    const QStringList lines = linesOf(contentsOf(timed));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith("  6F 6B 0A"), qPrintable(lines[0]));
    QVERIFY(!info().contains("timestamped"));
}

// As the raw log: no reader yet is waited for without blocking, a reader
// that comes gets whole lines, one that goes away stops this log only.
void ArrivalTimesTest::theTimestampedLogWaitsForAFifosReader()
{
    const QString fifo = dir_.filePath("chunks.fifo");
    QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QCOMPARE(LOGTIMESTAMPS(fifo.toLocal8Bit().constData()), 1);
    QVERIFY(OPENCOM("COM3:9600,N,8,1") > 0);
    QVERIFY2(info().endsWith("timestamped log: waiting for a reader of " + fifo
                             + "; bytes received until one opens it are not logged"),
             qPrintable(info()));
    SENDBYTE('a');
    QCOMPARE(receiveAll(), QByteArray("a"));  // no reader: not logged
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    receiveAll();  // the poll that finds nothing finds the reader
    SENDBYTES(reinterpret_cast<const unsigned char*>("\r\n"), 2);
    QCOMPARE(receiveAll(), QByteArray("\r\n"));
    char buffer[256];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    QVERIFY(n > 0);
    const QString line = QString::fromLatin1(buffer, n);
    QString hex;
    QVERIFY2(line.endsWith('\n') && timeOfLine(line.chopped(1), hex) > 0, qPrintable(line));
    QCOMPARE(hex, "0D 0A");
    ::close(reader);
    SENDBYTE('b');
    QCOMPARE(receiveAll(), QByteArray("b"));
    QVERIFY2(info().endsWith("timestamped log: logging stopped: the reader of " + fifo + " went away"),
             qPrintable(info()));
}

void ArrivalTimesTest::theTimestampedLogFollowsAMovedFileAndSaysAFullDisk()
{
    const QString path = dir_.filePath("rotated.log");
    QCOMPARE(LOGTIMESTAMPS(path.toLocal8Bit().constData()), 1);
    QVERIFY(OPENCOM("COM3:9600,N,8,1") > 0);
    SENDBYTE('a');
    QCOMPARE(receiveAll(), QByteArray("a"));
    QVERIFY(QFile::rename(path, path + ".1"));  // as logrotate moves it
    SENDBYTE('b');
    QCOMPARE(receiveAll(), QByteArray("b"));
    QVERIFY2(info().endsWith("(opened again: the file it named was moved or deleted)"), qPrintable(info()));
    QVERIFY(contentsOf(path + ".1").endsWith("  61\n"));
    QVERIFY(contentsOf(path).endsWith("  62\n"));
    QCOMPARE(linesOf(contentsOf(path)).size(), 1);

    QCOMPARE(LOGTIMESTAMPS("/dev/full"), 1);
    SENDBYTE('c');
    QCOMPARE(receiveAll(), QByteArray("c"));
    QVERIFY2(info().endsWith(
                 "timestamped log: logging stopped: writing to /dev/full failed: No space left on device"),
             qPrintable(info()));
    SENDBYTE('d');
    QCOMPARE(receiveAll(), QByteArray("d"));  // the port goes on
}

QTEST_GUILESS_MAIN(ArrivalTimesTest)
#include "test_arrival_times.moc"
