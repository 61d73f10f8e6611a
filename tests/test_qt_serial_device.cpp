/*
 * Opens a device through openQtSerialDevice() and checks it against a FarEnd that plays the other
 * side of the line. init() builds a new FarEnd for each test and cleanup() drops it, so an
 * unplugged board is not carried into the next test. Two tests open the device on the board's path
 * and compare what both ends see. The third opens a path that does not exist and checks the
 * failure text.
 */
#include "far_end.h"
#include "qt_serial_device.h"

#include <QCoreApplication>
#include <QTest>
#include <sys/resource.h>

using namespace trmcom;

// The Qt SerialPort backend (the one Windows uses), driven the way the
// library drives it: from one thread, without an event loop.
class QtSerialDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void init() { board_ = std::make_unique<FarEnd>(dir_.filePath("board")); }
    void cleanup() { board_.reset(); }
    void opensWithTheSettingsAndPassesEveryByte();
    void noticesTheFarEndGoingAwayWithoutSpinning();
    void explainsAMissingDevice();

private:
    QTemporaryDir dir_;
    std::unique_ptr<FarEnd> board_;
};

static LineSettings settings(std::uint32_t baud)
{
    LineSettings s;
    s.comNumber = 2;
    s.baud = baud;
    s.stopBits = StopBits::Two;
    return s;
}

static QByteArray readAll(Device& device, qsizetype count)
{
    QByteArray got;
    // Bounds the polling to ten seconds: a lost byte gives a short array that fails the
    // comparison, not a hang.
    QDeadlineTimer deadline(10000);
    while (got.size() < count && !deadline.hasExpired()) {
        if (device.waiting().bytes > 0)
            got.append(static_cast<char>(device.readByte()));
        else
            QThread::usleep(200);
    }
    return got;
}

void QtSerialDeviceTest::opensWithTheSettingsAndPassesEveryByte()
{
    OpenResult opened = openQtSerialDevice(board_->slavePath().toStdString(), settings(9600));
    QVERIFY2(opened.device, opened.failure.c_str());
    QCOMPARE(QString::fromStdString(opened.inForce), QString("9600 baud, 8N2"));
    const termios line = board_->lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QVERIFY(line.c_cflag & CSTOPB);

    QByteArray all;
    // All 256 values, because a terminal line not in raw mode would change or swallow some, such
    // as 0x0D, 0x11 and 0x13.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    board_->write(all);
    QCOMPARE(readAll(*opened.device, all.size()), all);
    for (char byte : all)
        QVERIFY(opened.device->writeByte(static_cast<std::uint8_t>(byte), 2000));
    QCOMPARE(board_->read(all.size()), all);
}

void QtSerialDeviceTest::noticesTheFarEndGoingAwayWithoutSpinning()
{
    OpenResult opened = openQtSerialDevice(board_->slavePath().toStdString(), settings(1200));
    QVERIFY(opened.device);
    board_->unplug();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    bool gone = false;
    for (int tick = 0; tick < 20; ++tick) {
        // Once gone is seen, waiting() is not called again; the remaining ticks measure what the
        // open device costs by itself.
        gone = gone || opened.device->waiting().gone;
        QThread::msleep(100);
    }
    getrusage(RUSAGE_SELF, &after);
    QVERIFY(gone);
    // The microsecond difference may be negative: from 1.9 s to 2.1 s gives 1 - 0.8 = 0.2 s.
    const double used = static_cast<double>(after.ru_utime.tv_sec - before.ru_utime.tv_sec + after.ru_stime.tv_sec - before.ru_stime.tv_sec)
                        + static_cast<double>(after.ru_utime.tv_usec - before.ru_utime.tv_usec + after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e6;
    qInfo("CPU while the device is gone: %.4f s over 2 s", used);
    QVERIFY(used < 0.2);
}

void QtSerialDeviceTest::explainsAMissingDevice()
{
    OpenResult opened = openQtSerialDevice("/dev/telmur-nothing", settings(1200));
    QVERIFY(!opened.device);
    QVERIFY2(QString::fromStdString(opened.failure).contains("no such device"), opened.failure.c_str());
}

QTEST_GUILESS_MAIN(QtSerialDeviceTest)
#include "test_qt_serial_device.moc"
