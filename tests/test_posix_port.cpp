// SPDX-License-Identifier: GPL-3.0-or-later
#include "TRMCOMdec.h"
#include "continuous_reader.h"
#include "far_end.h"
#include "library_calls.h"
#include "posix_baud.h"

#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <QTest>
#include <atomic>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

// Waits for a byte the way the poll does, asking again and again.
bool waitForInput(int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (INBUFFER() == 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

// The usual way of trying a terminal without hardware: two linked
// pseudo-terminals, the terminal on one name, the board on the other.
class SocatPair {
public:
    explicit SocatPair(const QString& dir) : near_(dir + "/ttyV0"), far_(dir + "/ttyV1")
    {
        socat_.start("socat", {"pty,link=" + near_ + ",raw,echo=0", "pty,link=" + far_ + ",raw,echo=0"});
        QDeadlineTimer deadline(10000);
        while (!(QFileInfo::exists(near_) && QFileInfo::exists(far_)) && !deadline.hasExpired())
            QThread::msleep(10);
        board_ = ::open(far_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~SocatPair()
    {
        if (board_ >= 0)
            ::close(board_);
        socat_.terminate();
        socat_.waitForFinished();
    }
    bool isReady() const { return board_ >= 0; }
    QString nearName() const { return near_; }
    int board() const { return board_; }

private:
    QString near_;
    QString far_;
    QProcess socat_;
    int board_ = -1;
};

// Another program on the board's side of the line: a process of its own,
// which holds the device with one kind of claim until it is let go, and
// then gives it back as a program that ends properly does.
class OtherProgram {
public:
    enum Claim { Lock, Exclusive };

    OtherProgram(const QString& device, Claim claim, int boardEnd)
    {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            qFatal("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            ::close(boardEnd);  // this program is not the one that made the pseudo-terminal
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
            const bool holds =
                fd >= 0 && (claim == Exclusive ? ioctl(fd, TIOCEXCL) : flock(fd, LOCK_EX | LOCK_NB)) == 0;
            const char answer = holds ? 'y' : 'n';
            [[maybe_unused]] ssize_t done = ::write(ready[1], &answer, 1);
            char nothing;
            done = ::read(release[0], &nothing, 1);
            ioctl(fd, TIOCNXCL);
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char answer = 'n';
        holds_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~OtherProgram()
    {
        ::close(release_);
        waitpid(pid_, nullptr, 0);
    }
    bool holds() const { return holds_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holds_ = false;
};

// How a reason names a program of this test.
QString named(pid_t pid) { return QStringLiteral("test_posix_port (pid %1)").arg(pid); }

QByteArray readFrom(int fd, qsizetype count, int timeoutMs = 5000)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < count && !deadline.hasExpired()) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
    }
    return got;
}

}  // namespace

class PosixPortTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void farEndReadsBackTheSettings_data();
    void farEndReadsBackTheSettings();
    void sayWhatAPseudoTerminalCannotDo();
    void passesAll256ByteValuesBothWays();
    void readsAFloodCompletely();
    void inBufferAsksTheSystemEachTime();
    void keepsUpWithASteadyThreeMegabaud();
    void aPollEndsWhileAFloodGoesOn();
    void holdsABoundedAmountThenTheSenderWaits();
    void closingDropsWhatWasNotRead();
    void closePutsBackTheSettingsFoundAtOpen_data();
    void closePutsBackTheSettingsFoundAtOpen();
    void refusesAPortAnotherProgramHolds_data();
    void refusesAPortAnotherProgramHolds();
    void honoursALiveUucpLockFile();
    void takesOverTheMarkOfAKilledTerminal();
    void reportsPermissionDenied_data();
    void reportsPermissionDenied();
    void explainsWhyItCannotOpen_data();
    void explainsWhyItCannotOpen();
    void vanishingDeviceIsNoticedAndReopened();
    void sendWaitsForRoomAsLongAsTheTimeoutSays();
    void opensAgainWhateverStateTheLineWasLeftIn_data();
    void opensAgainWhateverStateTheLineWasLeftIn();

private:
    QTemporaryDir dir_;
    QString link_;
    std::unique_ptr<FarEnd> board_;
};

void PosixPortTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    link_ = dir_.filePath("board");
    qputenv("TELMUR_COM2", link_.toLocal8Bit());
}

void PosixPortTest::init()
{
    qputenv("TELMUR_COM2", link_.toLocal8Bit());
    board_ = std::make_unique<FarEnd>(link_);
}

void PosixPortTest::cleanup()
{
    CLOSECOM();
    board_.reset();
}

void PosixPortTest::farEndReadsBackTheSettings_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<uint>("baud");
    QTest::addColumn<bool>("twoStopBits");
    QTest::newRow("start-up settings") << QByteArray("COM2:1200,N,7 ,2") << 1200u << true;
    QTest::newRow("9600 8N1") << QByteArray("COM2:9600,N,8,1") << 9600u << false;
    QTest::newRow("115200 with blanks") << QByteArray("COM2: 115200 ,n,8 , 2") << 115200u << true;
    QTest::newRow("custom rate") << QByteArray("COM2:250000,N,8,1") << 250000u << false;
    QTest::newRow("odd rate") << QByteArray("COM2:1234,E,7,1") << 1234u << false;
}

void PosixPortTest::farEndReadsBackTheSettings()
{
    QFETCH(QByteArray, mode);
    QFETCH(uint, baud);
    QFETCH(bool, twoStopBits);
    QCOMPARE(OPENCOM(mode.constData()), 2);
    const termios line = board_->lineSettings();
    std::uint32_t readBaud = 0;
    QVERIFY(trmcom::readBaud(board_->master(), readBaud));
    QCOMPARE(readBaud, baud);
    QCOMPARE(bool(line.c_cflag & CSTOPB), twoStopBits);
    // A standard rate reads back as its constant with the ordinary calls too.
    if (baud == 1200)
        QCOMPARE(cfgetospeed(&line), speed_t(B1200));
    // Raw 8-bit transparency.
    QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
    QCOMPARE(line.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), tcflag_t(0));
    QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t(0));
    QVERIFY(info().startsWith("COM2 = " + link_ + ", " + QString::number(baud) + " baud"));
}

void PosixPortTest::sayWhatAPseudoTerminalCannotDo()
{
    QVERIFY(OPENCOM("COM2:1200,N,7 ,2") > 0);
    // The input boxes stay empty; the tool tip says why, beside the settings that do not apply.
    QVERIFY2(info().contains("pseudo-terminal: no modem lines")
                 && info().contains("7N asked for does not apply"),
             qPrintable(info()));
    QCOMPARE(CTS(), -1);
    QCOMPARE(DSR(), -1);
    QCOMPARE(RI(), -1);
    QCOMPARE(DCD(), -1);
    QCOMPARE(DTR(1), 0);
    QCOMPARE(TXD(1), 1);  // break works on a pseudo-terminal too
    QCOMPARE(TXD(0), 1);
}

void PosixPortTest::passesAll256ByteValuesBothWays()
{
    QVERIFY(OPENCOM("COM2:1200,N,8,1") > 0);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // The bytes that terminals like to interpret: XON, XOFF, CR, LF, NUL, 255.
    all += QByteArray("\x11\x13\r\n\x00\xff", 6);

    board_->write(all);
    QCOMPARE(readAll(all.size()), all);

    for (char byte : all)
        QCOMPARE(SENDBYTE(static_cast<unsigned char>(byte)), 1);
    QCOMPARE(board_->read(all.size()), all);

    QCOMPARE(SENDBYTE(-1), 1);
    QCOMPARE(SENDBYTE(0x141), 1);
    QCOMPARE(board_->read(2), QByteArray("\xff\x41"));
}

void PosixPortTest::readsAFloodCompletely()
{
    QVERIFY(OPENCOM("COM2:115200,N,8,1") > 0);
    QByteArray flood(6 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(flood.data()), flood.size() / 4);
    std::thread writer([this, &flood] { board_->write(flood); });
    const QByteArray got = readAll(flood.size(), 60000);
    writer.join();
    QCOMPARE(got.size(), flood.size());
    QVERIFY(got == flood);
}

void PosixPortTest::inBufferAsksTheSystemEachTime()
{
    QVERIFY(OPENCOM("COM2:1200,N,8,1") > 0);
    QCOMPARE(INBUFFER(), 0);
    board_->write("a");
    QVERIFY(waitForInput());
    QCOMPARE(READBYTE(), int('a'));
    QCOMPARE(INBUFFER(), 0);
    board_->write("b");  // arrives while the loop goes on asking
    QVERIFY(waitForInput());
    QCOMPARE(READBYTE(), int('b'));
}

// An FT232R's top rate, 300,000 bytes a second, handed on as a UART's driver
// does, a little every 10 ms, and read as the window's poll reads, ten
// times a second: the far end never finds the pseudo-terminal's queue
// (about 20 KB) full, so a UART without flow control would lose nothing.
void PosixPortTest::keepsUpWithASteadyThreeMegabaud()
{
    QVERIFY(OPENCOM("COM2:3000000,N,8,1") > 0);
    const qsizetype share = 3000;
    const int periods = 200;
    QByteArray sent(share * periods, Qt::Uninitialized);
    QRandomGenerator(18).fillRange(reinterpret_cast<quint32*>(sent.data()), sent.size() / 4);
    std::atomic<int> fullPeriods = 0;
    std::atomic<bool> done = false;
    const int master = board_->master();
    std::thread board([&] {
        const auto start = std::chrono::steady_clock::now();
        for (int period = 0; period < periods; ++period) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * period));
            const char* bytes = sent.constData() + period * share;
            qsizetype written = 0;
            bool full = false;
            while (written < share) {
                const ssize_t n = ::write(master, bytes + written, static_cast<size_t>(share - written));
                if (n > 0)
                    written += n;
                if (written < share) {
                    full = true;
                    pollfd room{master, POLLOUT, 0};
                    poll(&room, 1, 100);
                }
            }
            fullPeriods += full ? 1 : 0;
        }
        done = true;
    });
    QByteArray got;
    while (!done) {
        while (INBUFFER() != 0)
            got.append(static_cast<char>(READBYTE()));
        QThread::msleep(100);
    }
    board.join();
    got += readAll(sent.size() - got.size());
    QCOMPARE(fullPeriods.load(), 0);
    QCOMPARE(got.size(), sent.size());
    QVERIFY(got == sent);
}

// Faster than the poll reads, a flood would keep one poll reading to its
// end, the window frozen meanwhile; a poll ends, the next one goes on, and
// nothing is lost.
void PosixPortTest::aPollEndsWhileAFloodGoesOn()
{
    QVERIFY(OPENCOM("COM2:115200,N,8,1") > 0);
    QByteArray flood(24 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(17).fillRange(reinterpret_cast<quint32*>(flood.data()), flood.size() / 4);
    std::atomic<bool> written = false;
    std::thread writer([&] {
        board_->write(flood);
        written = true;
    });
    QVERIFY(waitForInput());
    // Slower than the pseudo-terminal, as the window is with its views.
    QByteArray got;
    volatile unsigned shown = 0;
    while (INBUFFER() != 0) {
        const int byte = READBYTE();
        got.append(static_cast<char>(byte));
        for (int work = 0; work < 40; ++work)
            shown = shown * 31 + static_cast<unsigned>(byte);
    }
    const bool endedDuringTheFlood = !written;
    got += readAll(flood.size() - got.size(), 60000);
    writer.join();
    QVERIFY(endedDuringTheFlood);
    QCOMPARE(got.size(), flood.size());
    QVERIFY(got == flood);
}

// A window that does not poll (busy elsewhere) lets the library take up to
// its bound; beyond it the far end is held back, and nothing is lost.
void PosixPortTest::holdsABoundedAmountThenTheSenderWaits()
{
    QVERIFY(OPENCOM("COM2:115200,N,8,1") > 0);
    const int master = board_->master();
    QByteArray sent;
    QByteArray piece(4096, Qt::Uninitialized);
    QRandomGenerator generator(16);
    // Written until the far end has found no room for a while.
    QElapsedTimer sinceRoom;
    sinceRoom.start();
    while (sinceRoom.elapsed() < 500) {
        generator.fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
        const ssize_t n = ::write(master, piece.constData(), static_cast<size_t>(piece.size()));
        if (n > 0) {
            sent.append(piece.constData(), n);
            sinceRoom.restart();
        } else {
            QThread::msleep(5);
        }
        QVERIFY(sent.size() < qsizetype(trmcom::heldAtMost) + 1024 * 1024);
    }
    qInfo("the far end could hand on %lld bytes", static_cast<long long>(sent.size()));
    QVERIFY(sent.size() >= qsizetype(trmcom::heldAtMost));
    QCOMPARE(readAll(sent.size()), sent);
}

// Bytes the port took from the device in one read and had not handed out
// yet are the closed port's, not the next one's.
void PosixPortTest::closingDropsWhatWasNotRead()
{
    QVERIFY(OPENCOM("COM2:1200,N,8,1") > 0);
    board_->write("abc");
    QVERIFY(waitForInput());
    QCOMPARE(READBYTE(), int('a'));
    CLOSECOM();
    QCOMPARE(INBUFFER(), 0);
    QVERIFY(OPENCOM("COM2:1200,N,8,1") > 0);
    board_->write("x");
    QVERIFY(waitForInput());
    QCOMPARE(INBUFFER(), 1);
    QCOMPARE(READBYTE(), int('x'));
    QCOMPARE(INBUFFER(), 0);
}

void PosixPortTest::closePutsBackTheSettingsFoundAtOpen_data()
{
    QTest::addColumn<uint>("foundBaud");
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("9600 as a shell leaves it, opened at 1200 7N2") << 9600u << QByteArray("COM2:1200,N,7 ,2");
    QTest::newRow("9600, opened at a rate of no constant") << 9600u << QByteArray("COM2:250000,E,8,1");
    QTest::newRow("a rate of no constant, opened at 1200 7N2") << 31250u << QByteArray("COM2:1200,N,7 ,2");
}

// The next program finds the line as this one found it: a shell on the
// device, or a tool that does not set everything itself.
void PosixPortTest::closePutsBackTheSettingsFoundAtOpen()
{
    QFETCH(uint, foundBaud);
    QFETCH(QByteArray, mode);
    termios cooked = board_->lineSettings();
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_cflag = (cooked.c_cflag & ~tcflag_t(CSIZE | CSTOPB | PARENB)) | CS8 | CREAD;
    cooked.c_cc[VMIN] = 1;
    QCOMPARE(tcsetattr(board_->master(), TCSANOW, &cooked), 0);
    QVERIFY(trmcom::setBaud(board_->master(), foundBaud));
    const termios found = board_->lineSettings();

    QVERIFY2(OPENCOM(mode.constData()) > 0, qPrintable(info()));
    QVERIFY(board_->lineSettings().c_lflag != found.c_lflag);
    CLOSECOM();

    const termios after = board_->lineSettings();
    std::uint32_t baud = 0;
    QVERIFY(trmcom::readBaud(board_->master(), baud));
    QCOMPARE(baud, foundBaud);
    QCOMPARE(after.c_iflag, found.c_iflag);
    QCOMPARE(after.c_oflag, found.c_oflag);
    QCOMPARE(after.c_cflag, found.c_cflag);
    QCOMPARE(after.c_lflag, found.c_lflag);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.c_cc), NCCS),
             QByteArray(reinterpret_cast<const char*>(found.c_cc), NCCS));
}

void PosixPortTest::refusesAPortAnotherProgramHolds_data()
{
    QTest::addColumn<int>("claim");
    QTest::newRow("a lock on the device") << int(OtherProgram::Lock);
    QTest::newRow("the terminal's exclusive mode") << int(OtherProgram::Exclusive);
}

// The reason names the program, as fuser would, so the user knows which to close.
void PosixPortTest::refusesAPortAnotherProgramHolds()
{
    QFETCH(int, claim);
    {
        const OtherProgram other(board_->slavePath(), OtherProgram::Claim(claim), board_->master());
        QVERIFY(other.holds());
        QCOMPARE(OPENCOM("COM2:1200,N,8,1"), 0);
        QVERIFY2(info().contains(link_ + ": busy: " + named(other.pid()) + " holds it. Close that program"),
                 qPrintable(info()));
    }
    QVERIFY2(OPENCOM("COM2:1200,N,8,1") > 0, qPrintable(info()));
    // And this terminal's own hold keeps a second one out: its lock, and for
    // all but root its exclusive mark. The second opener makes system calls
    // only, as the library's reader runs beside this thread, and the child of
    // a process with threads may call nothing that allocates.
    const QByteArray device = board_->slavePath().toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        _exit(fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
}

void PosixPortTest::honoursALiveUucpLockFile()
{
    // A lock file names the device's own name; a pseudo-terminal's is its number.
    QDir().mkpath("/run/lock");
    const QString lockPath = "/run/lock/LCK.." + QFileInfo(board_->slavePath()).fileName();
    QFile lock(lockPath);
    if (!lock.open(QIODevice::WriteOnly))
        QSKIP("cannot write lock files here");
    const pid_t holder = fork();
    if (holder == 0) {
        pause();
        _exit(0);
    }
    lock.write(QByteArray::number(holder).rightJustified(10) + "\n");
    lock.close();
    const int opened = OPENCOM("COM2:1200,N,8,1");
    const QString reason = info();
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    QCOMPARE(opened, 0);
    // /var/lock is the same folder, through a link.
    QVERIFY2(reason.contains("busy: " + named(holder) + " holds it, by its lock file ")
                 && reason.contains("/" + QFileInfo(lockPath).fileName() + ". Close that program"),
             qPrintable(reason));
    QVERIFY(OPENCOM("COM2:1200,N,8,1") > 0);  // the holder is gone: the file is stale
    QFile::remove(lockPath);
}

// A terminal killed while open (SIGKILL, a crash) cannot clear the mark that
// keeps a port to one program. A real device loses the mark with its last
// close; a pseudo-terminal keeps it while its other end lives. Root can
// still open it, and takes it over, as nothing holds it any more; to
// anyone else the kernel refuses it, and the reason says what is going on.
void PosixPortTest::takesOverTheMarkOfAKilledTerminal()
{
    const pid_t killed = fork();
    if (killed == 0) {
        if (OPENCOM("COM2:1200,N,8,1") > 0)
            kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(killed, &status, 0);
    QVERIFY(WIFSIGNALED(status));
    const int opened = OPENCOM("COM2:1200,N,8,1");
    if (geteuid() == 0) {
        QVERIFY2(opened > 0, qPrintable(info()));
        board_->write("still works");
        QCOMPARE(readAll(11), QByteArray("still works"));
    } else {
        QCOMPARE(opened, 0);
        QVERIFY2(info().contains("busy: none of your programs holds it but " + named(getpid())
                                 + ", the pseudo-terminal's other end")
                     && info().contains("a program that was killed left it marked for one program only"),
                 qPrintable(info()));
    }
}

void PosixPortTest::reportsPermissionDenied_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");
    QTest::newRow("the group dialout")
        << 0660 << "dialout" << QStringList{"group dialout", "sudo usermod -aG dialout $USER", "ls -l "}
        << QStringList{"owner"};
    QTest::newRow("another group") << 0660 << "plugdev"
                                   << QStringList{"group plugdev", "sudo usermod -aG plugdev $USER", "ls -l "}
                                   << QStringList{"dialout"};
    QTest::newRow("its owner only") << 0600 << QString()
                                    << QStringList{"only its owner ("
                                                       + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name)
                                                       + ") may use it",
                                                   "ls -l "}
                                    << QStringList{"dialout", "usermod"};
    QTest::newRow("no one") << 0000 << QString() << QStringList{"lets no one read and write it", "ls -l "}
                            << QStringList{"dialout", "usermod"};
}

void PosixPortTest::reportsPermissionDenied()
{
    // The device's mode and group as a user who is neither its owner nor in
    // its group meets them. Root passes any mode, so as root the attempt is
    // made as nobody, who has no groups; a normal user meets the device
    // mode 0000 gives no one, and cannot give the device another group.
    QFETCH(int, mode);
    QFETCH(QString, group);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);
    const QByteArray path = board_->slavePath().toLocal8Bit();
    if (geteuid() != 0 && mode != 0000)
        QSKIP("needs root to give the device a group and to open it as another user");
    if (!group.isEmpty()) {
        const struct group* wanted = getgrnam(group.toLocal8Bit().constData());
        if (!wanted)
            QSKIP("no such group here");
        QVERIFY(chown(path.constData(), static_cast<uid_t>(-1), wanted->gr_gid) == 0);
    }
    QVERIFY(chmod(path.constData(), static_cast<mode_t>(mode)) == 0);
    // As root the effective user becomes nobody for the attempt, in this
    // process: a forked child of a process with threads may wait forever on
    // a lock another thread held at the fork.
    struct AsNobody {
        std::vector<gid_t> groups;
        bool changed = false;
        AsNobody() : groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)))
        {
            changed = geteuid() == 0 && getgroups(static_cast<int>(groups.size()), groups.data()) >= 0
                      && setgroups(0, nullptr) == 0 && setegid(65534) == 0 && seteuid(65534) == 0;
        }
        ~AsNobody()
        {
            if (changed
                && (seteuid(0) != 0 || setegid(0) != 0 || setgroups(groups.size(), groups.data()) != 0))
                qFatal("cannot become root again");
            OVERRIDECOM(2, nullptr);
        }
    };
    char text[1024] = {};
    int opened = 0;
    {
        const AsNobody nobody;
        QVERIFY(nobody.changed || geteuid() != 0);
        // The device itself: the test's link to it lies in a folder only root may enter.
        OVERRIDECOM(2, path.constData());
        opened = OPENCOM("COM2:1200,N,8,1");
        COMINFO(text, sizeof text);
    }
    QCOMPARE(opened, 0);
    const QString reason = QString::fromUtf8(text);
    QVERIFY2(reason.contains("permission denied") && reason.contains("ls -l " + QString::fromLocal8Bit(path)),
             qPrintable(reason));
    for (const QString& part : said)
        QVERIFY2(reason.contains(part), qPrintable(reason));
    for (const QString& part : notSaid)
        QVERIFY2(!reason.contains(part), qPrintable(reason));
}

void PosixPortTest::explainsWhyItCannotOpen_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QStringList>("reason");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("field");
    QTest::newRow("no such device") << QByteArray("/dev/telmur-nothing") << QByteArray("COM2:1200,N,8,1")
                                    << QStringList{"COM2 = /dev/telmur-nothing", "no such device",
                                                   "TELMUR_COM"}
                                    << int(COM_NO_SUCH_DEVICE) << 0;
    QTest::newRow("not a serial device")
        << QByteArray("/dev/null") << QByteArray("COM2:1200,N,8,1")
        << QStringList{"/dev/null", "not a serial device"} << int(COM_NOT_SERIAL) << 0;
    QTest::newRow("1.5 stop bits with 8 data bits")
        << QByteArray() << QByteArray("COM2:1200,N,8,1.5") << QStringList{"1.5 stop bits", "5 data bits"}
        << int(COM_SETTING_REFUSED) << int(COM_FIELD_STOP_BITS);
    QTest::newRow("bad baud field") << QByteArray() << QByteArray("COM2:12 00,N,8,1")
                                    << QStringList{"baud rate \"12 00\""} << int(COM_MODE_FIELD)
                                    << int(COM_FIELD_BAUD);
    QTest::newRow("bad parity field")
        << QByteArray() << QByteArray("COM2:1200,Q,8,1") << QStringList{"parity \"Q\""} << int(COM_MODE_FIELD)
        << int(COM_FIELD_PARITY);
}

void PosixPortTest::explainsWhyItCannotOpen()
{
    QFETCH(QByteArray, device);
    QFETCH(QByteArray, mode);
    QFETCH(QStringList, reason);
    QFETCH(int, code);
    QFETCH(int, field);
    if (!device.isEmpty())
        qputenv("TELMUR_COM2", device);
    const int opened = OPENCOM(mode.constData());
    qputenv("TELMUR_COM2", link_.toLocal8Bit());
    QCOMPARE(opened, 0);
    QCOMPARE(COMINFO(nullptr, 0), -1);
    ComOutcome outcome{};
    QCOMPARE(COMOUTCOME(COM_ABOUT_PORT, &outcome), code);
    QCOMPARE(outcome.field, field);
    QCOMPARE(outcome.comNumber, code == COM_MODE_FIELD ? -1 : 2);
    if (!device.isEmpty())
        QCOMPARE(QByteArray(outcome.device), device);
    // COMINFO's English says the same, and leaves the remedy in the window to the window.
    for (const QString& part : reason)
        QVERIFY2(info().contains(part), qPrintable(info()));
    QVERIFY2(!info().contains("window") && !info().contains("Right-click"), qPrintable(info()));
}

void PosixPortTest::vanishingDeviceIsNoticedAndReopened()
{
    QVERIFY(OPENCOM("COM2:1200,N,7 ,2") > 0);
    TIMEOUTS(2);
    board_->unplug();
    QCOMPARE(INBUFFER(), 0);
    QCOMPARE(COMINFO(nullptr, 0), -1);
    QVERIFY2(info().contains("went away") && info().contains(link_), qPrintable(info()));
    QCOMPARE(SENDBYTE(65), 0);  // not reported as sent

    // Polled as the window polls, ten times a second, the lost device costs
    // next to nothing.
    const double before = cpuSeconds();
    for (int tick = 0; tick < 20; ++tick) {
        QCOMPARE(INBUFFER(), 0);
        QThread::msleep(100);
    }
    const double used = cpuSeconds() - before;
    qInfo("CPU while the device is gone: %.4f s over 2 s", used);
    QVERIFY(used < 0.2);

    board_->plugIn();
    QDeadlineTimer deadline(5000);
    while (COMINFO(nullptr, 0) != 1 && !deadline.hasExpired()) {
        INBUFFER();
        QThread::msleep(20);
    }
    QCOMPARE(COMINFO(nullptr, 0), 1);
    QVERIFY(info().contains("1200 baud"));
    QCOMPARE(board_->lineSettings().c_cflag & CSTOPB, tcflag_t(CSTOPB));
    board_->write("back");
    QCOMPARE(readAll(4), QByteArray("back"));
    QCOMPARE(SENDBYTE('k'), 1);
    QCOMPARE(board_->read(1), QByteArray("k"));
}

// The board reads nothing, so the output queue fills up.
void PosixPortTest::sendWaitsForRoomAsLongAsTheTimeoutSays()
{
    QVERIFY(OPENCOM("COM2:115200,N,8,1") > 0);
    TIMEOUTS(0);
    int queued = 0;
    while (SENDBYTE('x') == 1 && queued < (1 << 24))
        ++queued;
    QVERIFY(queued < (1 << 24));

    TIMEOUTS(1);
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(SENDBYTE('y'), 0);
    QVERIFY2(waited.elapsed() >= 900, qPrintable(QString::number(waited.elapsed())));

    // Room that appears while it waits takes the byte.
    TIMEOUTS(5);
    std::thread reader([this, queued] {
        QThread::msleep(300);
        board_->read(queued);
    });
    QCOMPARE(SENDBYTE('z'), 1);
    reader.join();
}

void PosixPortTest::opensAgainWhateverStateTheLineWasLeftIn_data()
{
    QTest::addColumn<bool>("socat");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("closeBetween");
    QTest::newRow("socat pair, start-up settings") << true << QByteArray("COM2:1200,N,7 ,2") << true;
    QTest::newRow("socat pair, open twice without close") << true << QByteArray("COM2:1200,N,7 ,2") << false;
    QTest::newRow("socat pair, 8E2") << true << QByteArray("COM2:1200,E,8 ,2") << true;
    // Left by another program in the state this terminal's settings give it.
    QTest::newRow("raw, 2 stop bits already") << false << QByteArray("COM2:1200,N,7 ,2") << true;
}

// However the previous user left the line, the same settings open it again.
void PosixPortTest::opensAgainWhateverStateTheLineWasLeftIn()
{
    QFETCH(bool, socat);
    QFETCH(QByteArray, mode);
    QFETCH(bool, closeBetween);
    std::unique_ptr<SocatPair> pair;
    int board = board_->master();
    if (socat) {
        pair = std::make_unique<SocatPair>(dir_.path());
        QVERIFY(pair->isReady());
        qputenv("TELMUR_COM2", pair->nearName().toLocal8Bit());
        board = pair->board();
    } else {
        termios line = board_->lineSettings();
        cfmakeraw(&line);
        line.c_iflag |= IGNBRK;
        line.c_cflag |= CLOCAL | CSTOPB;
        QCOMPARE(tcsetattr(board, TCSANOW, &line), 0);
    }
    for (int round = 1; round <= 5; ++round) {
        const int opened = OPENCOM(mode.constData());
        QVERIFY2(opened == 2, qPrintable(QString("round %1: %2").arg(round).arg(info())));
        const QByteArray out = "out" + QByteArray::number(round);
        for (char byte : out)
            QCOMPARE(SENDBYTE(static_cast<unsigned char>(byte)), 1);
        QCOMPARE(readFrom(board, out.size()), out);
        const QByteArray in = "in" + QByteArray::number(round);
        QCOMPARE(::write(board, in.constData(), static_cast<size_t>(in.size())), ssize_t(in.size()));
        QCOMPARE(readAll(in.size()), in);
        if (closeBetween)
            CLOSECOM();
    }
}

QTEST_APPLESS_MAIN(PosixPortTest)
#include "test_posix_port.moc"
