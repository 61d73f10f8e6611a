// SPDX-License-Identifier: GPL-3.0-or-later
// The library's log of received bytes, over its loopback device.
#include "TRMCOMdec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

QString info()
{
    char text[2048];
    COMINFO(text, sizeof text);
    return QString::fromUtf8(text);
}

// The marker for an unreadable file keeps a missing log from comparing equal to an expected empty
// one.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What a tick does: read until nothing waits.
QByteArray receiveAll()
{
    // The last INBUFFER(), the one that returns 0, matters as much as the reads: the tests look at
    // the file only after it.
    QByteArray got;
    while (INBUFFER() != 0)
        got += char(READBYTE());
    return got;
}

// The port's own word, which the log's line follows.
const QString portWord =
    QStringLiteral("COM2 = loop://, 1200 baud, 8N1\nset by the environment (TELMUR_COM2)");

// Over the loopback device what is sent comes back as received input. The cast keeps bytes from
// 0x80 up from turning negative where char is signed.
void send(const QByteArray& bytes)
{
    for (char c : bytes)
        SENDBYTE(static_cast<unsigned char>(c));
}

// What the process writes to its standard error stream while this lives.
class StderrCapture {
public:
    // Redirects descriptor 2 itself, so output is caught whether it goes through stdio or straight
    // to the descriptor. The flush comes first so that text buffered earlier still goes to the old
    // stream.
    explicit StderrCapture(const QString& path) : path_(path)
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int file = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // From here descriptor 2 refers to the file by itself, so the first descriptor can be
        // closed.
        dup2(file, STDERR_FILENO);
        ::close(file);
    }
    // Flushes before switching back, or text still buffered would end up on the real stderr and
    // not in the file.
    ~StderrCapture()
    {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QString text() const
    {
        std::fflush(stderr);
        return QString::fromUtf8(contentsOf(path_));
    }

private:
    QString path_;
    // A duplicate of the original stderr, owned here until the destructor puts it back.
    int saved_;
};

// How the program names itself on stderr.
QString programName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// The reading end of a FIFO, as `cat FIFO` holds it, without waiting for a writer.
int openReader(const QString& fifo) { return ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK); }

// Needs a non-blocking reader, as openReader() gives: the loop then ends at 0 when no writer is
// left, or at -1 when the FIFO is merely empty. On a blocking one it would hang while a writer
// stays open.
QByteArray readWaiting(int reader)
{
    QByteArray got;
    char chunk[4096];
    ssize_t count;
    while ((count = ::read(reader, chunk, sizeof chunk)) > 0)
        got.append(chunk, count);
    return got;
}

int sigpipeCalls = 0;
void countSigpipe(int) { ++sigpipeCalls; }

// A blocked SIGPIPE never reaches a handler but stays pending, so the call counter alone would
// miss it.
bool sigpipePending()
{
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

class ReceiveLogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void appendsEveryByteRawOnceTheInputIsEmpty();
    void appendsToAnExistingFileAndKeepsItAcrossPorts();
    void cannotOpenIsSaidOnceAndThePortGoesOn_data();
    void cannotOpenIsSaidOnceAndThePortGoesOn();
    void aFailedWriteStopsLoggingAndIsSaid();
    void anEmptyPathStopsLogging();
    void aReaderThatGoesAwayStopsTheLogAndNoSignalKills_data();
    void aReaderThatGoesAwayStopsTheLogAndNoSignalKills();
    void aFifoWithoutReaderWaitsForItWithoutBlocking();
    void aMovedOrDeletedFileIsOpenedAgainByItsPath_data();
    void aMovedOrDeletedFileIsOpenedAgainByItsPath();

private:
    // Shared by all tests, so each picks file names of its own. Tests that use the same names in
    // several rows make a separate directory per row.
    QTemporaryDir dir_;
};

void ReceiveLogTest::init()
{
    QVERIFY(dir_.isValid());
    // Must be set before OPENCOM(), which then puts COM2 on the loopback device; portWord quotes
    // both this variable and the settings opened below.
    qputenv("TELMUR_COM2", "loop://");
    QCOMPARE(OPENCOM("COM2:1200,N,8,1"), 2);
}

// The log outlives CLOSECOM(), so closing the port alone would leave one test's log to the next.
void ReceiveLogTest::cleanup()
{
    LOGFILE(nullptr);
    CLOSECOM();
}

void ReceiveLogTest::appendsEveryByteRawOnceTheInputIsEmpty()
{
    const QString path = dir_.filePath("all.log");
    QCOMPARE(LOGFILE(path.toLocal8Bit().constData()), 1);
    QCOMPARE(info(), portWord + "\nlogging received bytes to " + path);

    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    send(every);
    // Mid-tick the bytes may still wait in the library; once the input is
    // empty they are in the file.
    QCOMPARE(READBYTE(), 0);
    // The first byte, 0, was taken by the READBYTE() above, so 255 remain here, while the file
    // must hold all 256.
    QCOMPARE(receiveAll(), every.mid(1));
    QCOMPARE(contentsOf(path), every);
    // A tick with nothing received adds nothing.
    QCOMPARE(INBUFFER(), 0);
    QCOMPARE(contentsOf(path), every);
}

void ReceiveLogTest::appendsToAnExistingFileAndKeepsItAcrossPorts()
{
    const QString path = dir_.filePath("kept.log");
    {
        // The inner block closes this file, and so writes it out, before LOGFILE() opens the same
        // path.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
    }
    QCOMPARE(LOGFILE(path.toLocal8Bit().constData()), 1);
    send("one");
    receiveAll();
    // Closing and opening again goes on logging into the same file.
    CLOSECOM();
    // LOGFILE() is not called again: the log set before the port was closed must also take the
    // bytes of the port opened at another speed.
    QCOMPARE(OPENCOM("COM2:9600,N,8,1"), 2);
    send("two");
    receiveAll();
    QCOMPARE(contentsOf(path), QByteArray("earlier\nonetwo"));
}

void ReceiveLogTest::cannotOpenIsSaidOnceAndThePortGoesOn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a missing folder") << "missing/folder/x.log"
                                      << "No such file or directory";
    QTest::newRow("a folder") << "."
                              << "Is a directory";
    QTest::newRow("a read-only file") << "read-only.log"
                                      << "Permission denied";
    QTest::newRow("a socket") << "socket"
                              << "a socket is not a file, a FIFO or a character device";
}

void ReceiveLogTest::cannotOpenIsSaidOnceAndThePortGoesOn()
{
    QFETCH(QString, name);
    QFETCH(QString, cause);
    // Turns the row "." into the folder's own path, without a trailing "/.", so that LOGFILE() and
    // the expected message use the same plain name.
    const QString path = QDir::cleanPath(dir_.filePath(name));
    if (name == "read-only.log") {
        if (geteuid() == 0)
            QSKIP("root writes read-only files; the suite as a normal user covers this");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner));
    }
    if (name == "socket") {
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path);
        // bind() creates the socket's entry in the folder, and it stays there after the listener
        // is closed, so LOGFILE() meets a socket at this path.
        QCOMPARE(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(listener);
    }
    QCOMPARE(LOGFILE(path.toLocal8Bit().constData()), 0);
    const QString expected = portWord + "\nnot logging: cannot open " + path + " for appending: " + cause;
    QCOMPARE(info(), expected);
    send("on");
    QCOMPARE(receiveAll(), QByteArray("on"));
    // The same text after traffic as before it: receiving bytes neither repeats the complaint nor
    // replaces it.
    QCOMPARE(info(), expected);
    // A missing folder must not be created as a side effect of trying to open the log.
    QVERIFY(!QFile::exists(dir_.filePath("missing")));
    if (name == "read-only.log")
        QCOMPARE(contentsOf(path), QByteArray("kept"));
}

void ReceiveLogTest::aFailedWriteStopsLoggingAndIsSaid()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here to fail every write");
    const StderrCapture stderrText(dir_.filePath("stderr"));
    // /dev/full opens normally and fails only when written to, so the start succeeds and the error
    // first shows once bytes are received.
    QCOMPARE(LOGFILE("/dev/full"), 1);
    send("lost");
    QCOMPARE(receiveAll(), QByteArray("lost"));
    const QString reason = "logging stopped: writing to /dev/full failed: No space left on device";
    const QString said = info();
    QVERIFY2(said.endsWith("\n" + reason), qPrintable(said));
    // Said once: later bytes are not tried again, and the port goes on.
    send("more");
    QCOMPARE(receiveAll(), QByteArray("more"));
    QCOMPARE(info(), said);
    // An exact comparison, so a second message caused by "more" would fail it.
    QCOMPARE(stderrText.text(), programName() + ": " + reason + "\n");
}

void ReceiveLogTest::anEmptyPathStopsLogging()
{
    const QString path = dir_.filePath("stopped.log");
    QCOMPARE(LOGFILE(path.toLocal8Bit().constData()), 1);
    send("a");
    receiveAll();
    QCOMPARE(LOGFILE(""), 0);
    send("b");
    receiveAll();
    QCOMPARE(contentsOf(path), QByteArray("a"));
    // LOGFILE("") returns 0 just as a failed open does; what tells them apart is that no line
    // about the log follows the port's own.
    QCOMPARE(info(), portWord);
}

void ReceiveLogTest::aReaderThatGoesAwayStopsTheLogAndNoSignalKills_data()
{
    // However the program itself treats SIGPIPE, the log's own pipe neither
    // kills it nor reaches its handler, nor is left waiting for it.
    QTest::addColumn<QString>("program");
    QTest::newRow("the default action") << "default";
    QTest::newRow("a handler of its own") << "handler";
    QTest::newRow("ignored") << "ignored";
    QTest::newRow("blocked") << "blocked";
}

void ReceiveLogTest::aReaderThatGoesAwayStopsTheLogAndNoSignalKills()
{
    // A new directory for each row, since mkfifo() fails if "fifo" is already there.
    const QTemporaryDir here;
    QFETCH(QString, program);
    struct sigaction action {};
    action.sa_handler = program == "handler" ? countSigpipe : program == "ignored" ? SIG_IGN : SIG_DFL;
    struct sigaction before {};
    // Keeps the action that was in force, to be put back at the end for the tests that follow.
    QCOMPARE(sigaction(SIGPIPE, &action, &before), 0);
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    sigset_t mask{};
    // The other rows unblock the signal explicitly, because a mask inherited from whatever started
    // the test could otherwise hide a SIGPIPE.
    pthread_sigmask(program == "blocked" ? SIG_BLOCK : SIG_UNBLOCK, &sigpipe, &mask);
    sigpipeCalls = 0;

    const QString fifo = here.filePath("fifo");
    QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // The reader has to be there before LOGFILE(), so that "first" is logged and not dropped while
    // the log waits for one.
    const int reader = openReader(fifo);
    QVERIFY(reader >= 0);
    const StderrCapture stderrText(here.filePath("stderr"));
    QCOMPARE(LOGFILE(fifo.toLocal8Bit().constData()), 1);
    send("first");
    QCOMPARE(receiveAll(), QByteArray("first"));
    QCOMPARE(readWaiting(reader), QByteArray("first"));

    ::close(reader);
    // With the only reader closed, the next write to the FIFO fails and would normally raise
    // SIGPIPE. All 5000 bytes must still come out of the port.
    const QByteArray later(5000, 'x');
    send(later);
    QCOMPARE(receiveAll(), later);
    const QString reason = "logging stopped: the reader of " + fifo + " went away";
    QCOMPARE(info(), portWord + "\n" + reason);
    QCOMPARE(stderrText.text(), programName() + ": " + reason + "\n");
    QCOMPARE(sigpipeCalls, 0);
    QVERIFY(!sigpipePending());
    sigset_t now;
    // With a null set the first argument is ignored: this only reads the mask, to show that the
    // log left SIGPIPE blocked or unblocked as the program had it.
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    QCOMPARE(sigismember(&now, SIGPIPE), program == "blocked" ? 1 : 0);
    struct sigaction after {};
    // One call does both jobs: it restores the earlier action and hands back the one in force
    // until now, which must still be the one this test installed.
    sigaction(SIGPIPE, &before, &after);
    QVERIFY(after.sa_handler == action.sa_handler);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
}

void ReceiveLogTest::aFifoWithoutReaderWaitsForItWithoutBlocking()
{
    const QTemporaryDir here;
    const QString fifo = here.filePath("fifo");
    QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Should LOGFILE wait for a reader, this one comes after a while so that
    // the test can say so rather than hang.
    std::atomic<bool> returned = false;
    // Stays -1 unless the rescue thread had to open the FIFO, which it does after about ten
    // seconds (500 waits of 20 ms).
    std::atomic<int> rescuer = -1;
    std::thread rescue([&] {
        for (int i = 0; i < 500 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!returned)
            rescuer = openReader(fifo);
    });
    const int started = LOGFILE(fifo.toLocal8Bit().constData());
    returned = true;
    // Joined before any check: a failing check returns from the function, and destroying a thread
    // that is still joinable ends the program.
    rescue.join();
    if (rescuer >= 0)
        ::close(rescuer);
    QVERIFY2(rescuer < 0, "LOGFILE waited for a reader of the FIFO");
    QCOMPARE(started, 1);
    const QString waiting =
        portWord + "\nwaiting for a reader of " + fifo + "; bytes received until one opens it are not logged";
    QCOMPARE(info(), waiting);
    send("before");
    QCOMPARE(receiveAll(), QByteArray("before"));
    // Bytes were received, yet the log still waits: "before" came out of the port but went to no
    // file.
    QCOMPARE(info(), waiting);

    const int reader = openReader(fifo);
    QVERIFY(reader >= 0);
    // The next tick finds the reader.
    QCOMPARE(INBUFFER(), 0);
    QCOMPARE(info(), portWord + "\nlogging received bytes to " + fifo);
    send("after");
    QCOMPARE(receiveAll(), QByteArray("after"));
    // Only "after" arrives, which shows that the earlier bytes were dropped and not kept for the
    // first reader.
    QCOMPARE(readWaiting(reader), QByteArray("after"));
    ::close(reader);
}

void ReceiveLogTest::aMovedOrDeletedFileIsOpenedAgainByItsPath_data()
{
    // As logrotate leaves it: moved away, deleted, or moved away and an
    // empty (here: marked) file put in its place.
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QByteArray>("putInItsPlace");
    QTest::newRow("moved") << true << QByteArray();
    QTest::newRow("deleted") << false << QByteArray();
    QTest::newRow("moved and replaced") << true << QByteArray("new\n");
}

void ReceiveLogTest::aMovedOrDeletedFileIsOpenedAgainByItsPath()
{
    const QTemporaryDir here;
    QFETCH(bool, moved);
    QFETCH(QByteArray, putInItsPlace);
    const QString path = here.filePath("rotated.log");
    const QString old = path + ".1";
    const StderrCapture stderrText(here.filePath("stderr"));
    QCOMPARE(LOGFILE(path.toLocal8Bit().constData()), 1);
    send("one");
    receiveAll();
    // An open descriptor follows the file, not its name. Had the log kept writing to it, "two"
    // would land in the moved file or vanish with the deleted one.
    if (moved)
        QVERIFY(QFile::rename(path, old));
    else
        QVERIFY(QFile::remove(path));
    if (!putInItsPlace.isEmpty()) {
        // Closed at the end of this block, so the marker is in the file before the next bytes are
        // logged.
        QFile replaced(path);
        QVERIFY(replaced.open(QIODevice::WriteOnly));
        replaced.write(putInItsPlace);
    }
    send("two");
    QCOMPARE(receiveAll(), QByteArray("two"));
    // The file found at the path is appended to, not emptied: in the last row it holds "new\n" and
    // then "two".
    QCOMPARE(contentsOf(path), putInItsPlace + "two");
    if (moved)
        QCOMPARE(contentsOf(old), QByteArray("one"));
    const QString reopened = portWord + "\nlogging received bytes to " + path
                             + " (opened again: the file it named was moved or deleted)";
    QCOMPARE(info(), reopened);
    // Once open again, it goes on there without another word.
    send("three");
    receiveAll();
    QCOMPARE(contentsOf(path), putInItsPlace + "twothree");
    QCOMPARE(info(), reopened);
    // Opening again is not a failure, so it shows in info() only and nothing goes to stderr.
    QCOMPARE(stderrText.text(), QString());
}

QTEST_GUILESS_MAIN(ReceiveLogTest)
#include "test_receive_log.moc"
