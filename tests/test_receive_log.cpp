// SPDX-License-Identifier: GPL-3.0-or-later
// The library's log of received bytes, over its loopback device.
#include "TRMCOMdec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

QString info()
{
    char text[2048];
    COMINFO(text, sizeof text);
    return QString::fromUtf8(text);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What a tick does: read until nothing waits.
QByteArray receiveAll()
{
    QByteArray got;
    while (INBUFFER() != 0)
        got += char(READBYTE());
    return got;
}

// The port's own word, which the log's line follows.
const QString portWord = QStringLiteral("COM2 = loop://, 1200 baud, 8N1\nset by the environment (TELMUR_COM2)");

void send(const QByteArray& bytes)
{
    for (char c : bytes)
        SENDBYTE(static_cast<unsigned char>(c));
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

private:
    QTemporaryDir dir_;
};

void ReceiveLogTest::init()
{
    QVERIFY(dir_.isValid());
    qputenv("TELMUR_COM2", "loop://");
    QCOMPARE(OPENCOM("COM2:1200,N,8,1"), 2);
}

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
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
    }
    QCOMPARE(LOGFILE(path.toLocal8Bit().constData()), 1);
    send("one");
    receiveAll();
    // Closing and opening again goes on logging into the same file.
    CLOSECOM();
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
}

void ReceiveLogTest::cannotOpenIsSaidOnceAndThePortGoesOn()
{
    QFETCH(QString, name);
    QFETCH(QString, cause);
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
    QCOMPARE(LOGFILE(path.toLocal8Bit().constData()), 0);
    const QString expected = portWord + "\nnot logging: cannot open " + path
                             + " for appending: " + cause;
    QCOMPARE(info(), expected);
    send("on");
    QCOMPARE(receiveAll(), QByteArray("on"));
    QCOMPARE(info(), expected);
    QVERIFY(!QFile::exists(dir_.filePath("missing")));
    if (name == "read-only.log")
        QCOMPARE(contentsOf(path), QByteArray("kept"));
}

void ReceiveLogTest::aFailedWriteStopsLoggingAndIsSaid()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here to fail every write");
    QCOMPARE(LOGFILE("/dev/full"), 1);
    send("lost");
    QCOMPARE(receiveAll(), QByteArray("lost"));
    const QString said = info();
    QVERIFY2(
        said.endsWith("\nlogging stopped: writing to /dev/full failed: No space left on device"),
        qPrintable(said));
    // Said once: later bytes are not tried again, and the port goes on.
    send("more");
    QCOMPARE(receiveAll(), QByteArray("more"));
    QCOMPARE(info(), said);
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
    QCOMPARE(info(), portWord);
}

QTEST_GUILESS_MAIN(ReceiveLogTest)
#include "test_receive_log.moc"
