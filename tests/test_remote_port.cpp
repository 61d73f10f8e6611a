// SPDX-License-Identifier: GPL-3.0-or-later
// The library's remote ports against the real serial server, ser2net, with
// a pseudo-terminal as the board behind it; the modem lines, which a
// pseudo-terminal cannot carry, against the tests' own RFC 2217 server.
#include "TRMCOMdec.h"
#include "far_end.h"
#include "library_calls.h"
#include "line_settings.h"
#include "pending_open.h"
#include "posix_baud.h"
#include "rfc2217_test_server.h"
#include "ser2net_server.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QDir>
#include <QTest>
#include <sys/resource.h>
#include <thread>

namespace {

// Where the port's meaning came from, the second line of the library's word.
const QString fromEnvironment = QStringLiteral("\nset by the environment (TELMUR_COM2)");

// The mode string names COM2, and the variable says which server that stands for, so it has to be
// set before OPENCOM. Success is the answer 2.
bool openOn(const QByteArray& url, const char* mode = "COM2:9600,N,8,1")
{
    qputenv("TELMUR_COM2", url);
    return OPENCOM(mode) == 2;
}

// Polls as the window does until the port reads as open again.
bool pollUntilOpen(int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    // COMINFO is called without a buffer just for its state, 1 for an open port. Asking alone is
    // not enough: the INBUFFER calls are the polls during which the port comes back.
    while (COMINFO(nullptr, 0) != 1 && !deadline.hasExpired()) {
        INBUFFER();
        QThread::msleep(20);
    }
    // Asked once more, so that a port which opened during the last sleep still counts.
    return COMINFO(nullptr, 0) == 1;
}

// A listener that never accepts and whose queue is full drops further
// connection requests unanswered, as an unreachable machine does.
class UnansweredListener {
public:
    UnansweredListener()
    {
        // port_ goes in as 0 and is used for the address right afterwards, so this call is what
        // fills it in.
        listener_ = boundLoopbackSocket(port_);
        listen(listener_, 0);
        sockaddr_in address = loopbackAddress(port_);
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because most of these connections are never completed and a blocking
            // connect would hang the constructor. With a queue of length 0, four are more than
            // enough to fill it.
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
        // Gives the kernel time to settle the fillers' handshakes before a test relies on the
        // queue being full.
        QThread::msleep(100);
    }
    // The fillers stay open as long as the listener does, to keep its queue occupied. An object of
    // this class must therefore outlive the connection attempt it is to leave unanswered.
    ~UnansweredListener()
    {
        for (int filler : fillers_)
            ::close(filler);
        ::close(listener_);
    }
    QByteArray url() const { return "rfc2217://127.0.0.1:" + QByteArray::number(port_); }

private:
    int listener_ = -1;
    quint16 port_ = 0;
    std::vector<int> fillers_;
};

// Binds to ::1 with port 0, which lets the system choose a free port, so a failure points to the
// missing address and not to a port in use.
bool hasIpv6Loopback()
{
    const int probe = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0)
        ::close(probe);
    return bound;
}

QByteArray allByteValues()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // The length is given because the literal contains a zero byte, at which a plain C string
    // would end. The result has 260 bytes, and its first run of 255 is three long, since the
    // loop's last value precedes the two here.
    return all + QByteArray("\xff\xff\x00\xff", 4);  // runs of 255 and 255 beside 0
}

}  // namespace

// Each test gets a fresh pseudo-terminal from init and starts ser2net through serve only if it
// needs it; others bring their own listener or RFC 2217 server. The library's port belongs to the
// whole process, so cleanup closes it after every test.
class RemotePortTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boardReadsBackTheSettings_data();
    void boardReadsBackTheSettings();
    void passesAll256ByteValuesBothWays_data();
    void passesAll256ByteValuesBothWays();
    void readsAFloodCompletely();
    void eachByteHasTheTimeThePollFoundIt();
    void sendsABlockIntactWithItsBytes255_data();
    void sendsABlockIntactWithItsBytes255();
    void serverStoppedIsReportedAndReopenedWhenBack();
    void explainsWhyItCannotConnect_data();
    void explainsWhyItCannotConnect();
    void reachesAServerAtAnIpv6Address();
    void connectingGivesUpWhenNoAnswerComes();
    void aSlowOpenRunsBesideTheWindow();
    void closingEndsAReopenUnderWay();
    void serverWithoutRfc2217CarriesBytesOnly_data();
    void serverWithoutRfc2217CarriesBytesOnly();
    void modemLinesFollowTheServersReports();
    void outputLinesGoToTheServerWithoutWaiting();
    void aSettingTheServerChangedIsRefused();

private:
    // Declared first and so destroyed last: the board and the server both use a path inside this
    // directory.
    QTemporaryDir dir_;
    std::unique_ptr<FarEnd> board_;
    std::unique_ptr<Ser2net> server_;
    // The server opens the path "board" that init gave to board_, so the board has to exist first.
    // The accepter decides the protocol spoken to the library; an empty one means raw TCP.
    void serve(const QString& accepter = "telnet(rfc2217)")
    {
        server_ = std::make_unique<Ser2net>(dir_.filePath("board"), accepter);
        QVERIFY2(server_->running() && listensOnLoopback(server_->port()), "ser2net did not start");
    }
};

void RemotePortTest::init()
{
    QVERIFY(dir_.isValid());
    board_ = std::make_unique<FarEnd>(dir_.filePath("board"));
}

void RemotePortTest::cleanup()
{
    // Taken down in the reverse of the order in which things were built: the library lets go of
    // the connection, then the server of the device, and the pseudo-terminal goes last.
    CLOSECOM();
    server_.reset();
    board_.reset();
}

void RemotePortTest::boardReadsBackTheSettings_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<uint>("baud");
    QTest::addColumn<bool>("twoStopBits");
    QTest::newRow("start-up settings") << QByteArray("COM2:1200,N,7 ,2") << 1200u << true;
    QTest::newRow("9600 8N1") << QByteArray("COM2:9600,N,8,1") << 9600u << false;
    // Small letters and spaces around the fields are part of the case: the mode string must still
    // be read as 115200, even parity, 8 data bits and 2 stop bits.
    QTest::newRow("115200 even parity") << QByteArray("COM2: 115200 ,e,8 , 2") << 115200u << true;
    QTest::newRow("custom rate") << QByteArray("COM2:250000,N,8,1") << 250000u << false;
    QTest::newRow("odd rate, mark parity") << QByteArray("COM2:1234,M,7,1") << 1234u << false;
}

void RemotePortTest::boardReadsBackTheSettings()
{
    QFETCH(QByteArray, mode);
    QFETCH(uint, baud);
    QFETCH(bool, twoStopBits);
    serve();
    QVERIFY2(openOn(server_->url(), mode.constData()), qPrintable(info()));
    std::uint32_t readBaud = 0;
    // The server sets the device in its own time, so the rate is read again until it matches. A
    // failed read counts as not yet.
    QTRY_VERIFY(trmcom::readBaud(board_->master(), readBaud) && readBaud == baud);
    // A Linux pseudo-terminal holds itself to 8 data bits without parity, so of the character
    // format only the stop bits can be read back. Data bits and parity are checked just in the
    // library's description below.
    QCOMPARE(bool(board_->lineSettings().c_cflag & CSTOPB), twoStopBits);
    const auto parsed = trmcom::parseModeString(mode.constData());
    // The expected words are made from the parsed mode, so odd spacing in the string does not
    // matter: "COM2:1200,N,7 ,2" has to appear as "1200 baud, 7N2".
    const QString described =
        QString::fromStdString(trmcom::describe(std::get<trmcom::LineSettings>(parsed)));
    QCOMPARE(info(), "COM2 = " + server_->url() + ", " + described + fromEnvironment);
}

void RemotePortTest::passesAll256ByteValuesBothWays_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QString>("accepter");
    // The scheme chooses how the library speaks and the accepter how the server does, so each row
    // has to pair matching ones.
    QTest::newRow("RFC 2217") << QByteArray("rfc2217") << "telnet(rfc2217)";
    QTest::newRow("raw TCP") << QByteArray("socket") << "";
}

void RemotePortTest::passesAll256ByteValuesBothWays()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QString, accepter);
    serve(accepter);
    QVERIFY2(openOn(server_->url(scheme.constData())), qPrintable(info()));
    const QByteArray all = allByteValues();
    // Sent first: once these arrive, ser2net surely holds the device, and
    // what the board sends cannot reach a device nobody has opened yet.
    for (char byte : all)
        QCOMPARE(SENDBYTE(static_cast<unsigned char>(byte)), 1);
    QCOMPARE(board_->read(all.size()), all);
    QCOMPARE(board_->read(1, 200), QByteArray());  // nothing more: no stray negotiation
    board_->write(all);
    QCOMPARE(readAll(all.size()), all);
}

void RemotePortTest::readsAFloodCompletely()
{
    serve();
    QVERIFY2(openOn(server_->url(), "COM2:115200,N,8,1"), qPrintable(info()));
    QByteArray flood(4 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    // The generator fills 32-bit words, which is why the size is divided by 4; 4 MiB is a whole
    // number of them, so no byte stays unset.
    generator.fillRange(reinterpret_cast<quint32*>(flood.data()), flood.size() / 4);
    QElapsedTimer clock;
    clock.start();
    // The board writes from a second thread because the buffers on the way hold far less than 4
    // MiB: a write in this thread would wait for a reader that never gets its turn.
    std::thread writer([this, &flood] { board_->write(flood); });
    const QByteArray got = readAll(flood.size(), 120000);
    // Joined before the first comparison. A failed QCOMPARE returns from the function, and
    // destroying a thread that is still joinable ends the program.
    writer.join();
    qInfo("%.2f MiB from the board through ser2net in %.2f s: %.2f MiB/s", flood.size() / 1048576.0,
          clock.elapsed() / 1000.0, flood.size() / 1048576.0 / (clock.elapsed() / 1000.0));
    QCOMPARE(got.size(), flood.size());
    QVERIFY(got == flood);
}

// Read when the poll asks: a byte's time is that of the INBUFFER that found
// it, within the moments around the board's write and the read.
void RemotePortTest::eachByteHasTheTimeThePollFoundIt()
{
    serve();
    QVERIFY2(openOn(server_->url(), "COM2:115200,N,8,1"), qPrintable(info()));
    QCOMPARE(SENDBYTE('s'), 1);
    QCOMPARE(board_->read(1), QByteArray("s"));  // ser2net holds the device now
    std::int64_t at = 0;
    // There is no time to report before the first byte is read, and the answer 0 says so.
    QCOMPARE(RECEIVEDAT(&at), 0);
    std::int64_t last = 0;
    for (const QByteArray& line : {QByteArray("first\r\n"), QByteArray("second\r\n")}) {
        const std::int64_t before = QDateTime::currentMSecsSinceEpoch();
        board_->write(line);
        QCOMPARE(readAll(line.size()), line);
        const std::int64_t after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(RECEIVEDAT(&at), 1);
        // The clock counts whole milliseconds, so equal values must pass. The later line may share
        // the time of the earlier one but must not go back before it.
        QVERIFY2(before <= at && at <= after && at >= last,
                 qPrintable(QStringLiteral("%1 not within %2..%3").arg(at).arg(before).arg(after)));
        last = at;
        QTest::qWait(5);
    }
}

void RemotePortTest::sendsABlockIntactWithItsBytes255_data() { passesAll256ByteValuesBothWays_data(); }

// Blocks of every byte value, 255 most of all (doubled on an RFC 2217 link),
// handed as SENDBYTES takes them: what arrives is exactly what was given.
void RemotePortTest::sendsABlockIntactWithItsBytes255()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QString, accepter);
    serve(accepter);
    QVERIFY2(openOn(server_->url(scheme.constData()), "COM2:115200,N,8,1"), qPrintable(info()));
    // 260 bytes 4096 times and 100000 more make 1164960, which is over the 1 MiB handed at a time
    // and so takes at least two calls. They include 116384 bytes of 255, and as many more go over
    // an RFC 2217 link, where each is doubled.
    QByteArray data = allByteValues().repeated(4096) + QByteArray(100000, '\xff');
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    TIMEOUTS(2);
    QByteArray got;
    // Reading runs alongside the sending so that full buffers cannot stall it. The thread writes
    // to got, which must not be touched here before the join.
    std::thread reader([&] { got = board_->read(data.size(), 60000); });
    qsizetype handed = 0;
    int n = 1;
    while (handed < data.size() && n > 0) {
        // SENDBYTES may take fewer bytes than offered; the next call continues after the last one
        // taken. An answer of 0 or less ends the loop.
        n = SENDBYTES(bytes + handed,
                      static_cast<std::int32_t>(std::min<qsizetype>(data.size() - handed, 1 << 20)));
        // A negative answer must not move the position backwards.
        handed += std::max(n, 0);
    }
    reader.join();
    // Checked after the join, since a failure returns from the function and the reader must have
    // finished by then.
    QVERIFY2(n > 0, qPrintable(info()));
    QCOMPARE(got.size(), data.size());
    QVERIFY(got == data);
    QTRY_COMPARE(OUTQUEUE(), 0);
    QCOMPARE(board_->read(1, 200), QByteArray());  // nothing more: no stray command
}

void RemotePortTest::serverStoppedIsReportedAndReopenedWhenBack()
{
    serve();
    QVERIFY2(openOn(server_->url(), "COM2:1200,N,7 ,2"), qPrintable(info()));
    TIMEOUTS(2);
    server_->stop();
    QDeadlineTimer deadline(5000);
    // The loss shows only through polling, so INBUFFER is called until the state changes. It has
    // to answer 0 throughout, with no stray bytes from the ending connection.
    while (COMINFO(nullptr, 0) == 1 && !deadline.hasExpired()) {
        QCOMPARE(INBUFFER(), 0);
        QThread::msleep(20);
    }
    QCOMPARE(COMINFO(nullptr, 0), -1);
    QVERIFY2(info().contains(server_->url()) && info().contains("closed the connection")
                 && info().contains("reopens by itself"),
             qPrintable(info()));
    // While the port is away, sending is refused with 0 and the byte is not kept for later; the
    // board reads only the 'k' at the end.
    QCOMPARE(SENDBYTE(65), 0);

    // While the server is away, polling ten times a second costs next to nothing.
    const double before = cpuSeconds();
    for (int tick = 0; tick < 20; ++tick) {
        QCOMPARE(INBUFFER(), 0);
        QThread::msleep(100);
    }
    const double used = cpuSeconds() - before;
    qInfo("CPU while the server is away: %.4f s over 2 s", used);
    // The loop lasts about 2 seconds, so 0.2 seconds of processor time is a tenth of one core.
    QVERIFY(used < 0.2);
    QCOMPARE(COMINFO(nullptr, 0), -1);
    // Why it went away, and why it cannot be had now.
    QVERIFY2(info().contains("went away (the server closed the connection)")
                 && info().contains("reopen it: the server refused the connection"),
             qPrintable(info()));

    QVERIFY(server_->start());
    // There is no second OPENCOM here: polling alone must bring the port back, with the settings
    // given at the first open.
    QVERIFY2(pollUntilOpen(), qPrintable(info()));
    QCOMPARE(info(), "COM2 = " + server_->url() + ", 1200 baud, 7N2" + fromEnvironment);
    std::uint32_t baud = 0;
    QTRY_VERIFY(trmcom::readBaud(board_->master(), baud) && baud == 1200);
    board_->write("back");
    QCOMPARE(readAll(4), QByteArray("back"));
    QCOMPARE(SENDBYTE('k'), 1);
    QCOMPARE(board_->read(1), QByteArray("k"));
}

void RemotePortTest::explainsWhyItCannotConnect_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QStringList>("reason");
    // Nobody listens on a port that was just found free, so a connection to it is refused at once.
    // The IPv6 row uses the same number.
    const QByteArray unused = QByteArray::number(freeLoopbackPort());
    QTest::newRow("refused") << "rfc2217://127.0.0.1:" + unused
                             << QStringList{"refused the connection", "port " + unused, "ser2net"};
    QTest::newRow("refused on IPv6") << "socket://[::1]:" + unused << QStringList{"refused the connection"};
    // Names under .invalid are reserved never to exist, so the lookup fails on any network.
    QTest::newRow("unknown host") << QByteArray("rfc2217://telmur-no-such-host.invalid:4001")
                                  << QStringList{"cannot find the host \"telmur-no-such-host.invalid\""};
    QTest::newRow("no port") << QByteArray("rfc2217://127.0.0.1") << QStringList{"has no port", "HOST:PORT"};
    // One above the highest port number, 65535.
    QTest::newRow("port out of range")
        << QByteArray("socket://127.0.0.1:65536") << QStringList{"\"65536\"", "1 to 65535"};
    // Without brackets the last colon could belong to the address or begin the port.
    QTest::newRow("IPv6 without brackets") << QByteArray("rfc2217://::1:4001") << QStringList{"brackets"};
}

void RemotePortTest::explainsWhyItCannotConnect()
{
    QFETCH(QByteArray, url);
    QFETCH(QStringList, reason);
    // Only the bracketed address needs IPv6 on this machine; the row without brackets has to fail
    // on its form alone.
    if (url.contains("[::1]") && !hasIpv6Loopback())
        QSKIP("this machine has no IPv6 loopback");
    QVERIFY(!openOn(url));
    QCOMPARE(COMINFO(nullptr, 0), -1);
    // Even a failed open must name the port and the address it stood for before giving the reason.
    QVERIFY(info().startsWith("COM2 = " + url + ": "));
    for (const QString& part : reason)
        QVERIFY2(info().contains(part), qPrintable(info()));
}

void RemotePortTest::reachesAServerAtAnIpv6Address()
{
    if (!hasIpv6Loopback())
        QSKIP("this machine has no IPv6 loopback");
    const int listener = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    QCOMPARE(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // The bind asked for port 0, so the number the system chose has to be read back for the URL.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    QCOMPARE(listen(listener, 1), 0);
    const QByteArray url = "socket://[::1]:" + QByteArray::number(ntohs(address.sin6_port));
    // The kernel completes connections for a listening socket before they are accepted, so this
    // open can succeed in the same thread that calls accept4 only afterwards.
    QVERIFY2(openOn(url), qPrintable(info()));
    QVERIFY2(info().startsWith("COM2 = " + url + ", "), qPrintable(info()));
    const int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    QVERIFY(server >= 0);
    // The literal is split because "\xff6" would be read as one longer hex escape. Over raw TCP a
    // 255 is an ordinary byte and must arrive with the 6 after it, not be taken as the start of a
    // Telnet command.
    QCOMPARE(send(server,
                  "\xff"
                  "6",
                  2, MSG_NOSIGNAL),
             ssize_t(2));
    QCOMPARE(readAll(2), QByteArray("\xff"
                                    "6"));
    QCOMPARE(SENDBYTE('v'), 1);
    char got = 0;
    QCOMPARE(recv(server, &got, 1, 0), ssize_t(1));
    QCOMPARE(got, 'v');
    ::close(server);
    ::close(listener);
}

void RemotePortTest::connectingGivesUpWhenNoAnswerComes()
{
    const UnansweredListener listener;
    // OPENCOM runs in this thread, so the test also shows that the library ends the wait by
    // itself.
    QVERIFY(!openOn(listener.url()));
    QVERIFY2(info().contains("no answer from 127.0.0.1:"), qPrintable(info()));
}

void RemotePortTest::aSlowOpenRunsBesideTheWindow()
{
    // A reopen of a port whose server gives no answer must leave the poll
    // free: the caller hears nothing yet, and later the reason.
    const UnansweredListener listener;
    trmcom::PendingOpen opening(trmcom::openDevice, listener.url().toStdString(),
                                std::get<trmcom::LineSettings>(trmcom::parseModeString("COM2:9600,N,8,1")));
    // Asked immediately, take has nothing to give, and the call returns instead of waiting for the
    // connection.
    QVERIFY(!opening.take());
    std::optional<trmcom::OpenResult> result;
    QDeadlineTimer deadline(10000);
    // The result is stored by the condition itself and the loop stops at the first one. If the
    // deadline passes it stays empty, which the next check reports.
    while (!(result = opening.take()) && !deadline.hasExpired())
        QThread::msleep(20);
    QVERIFY(result);
    // A result without a device is a finished attempt that failed, which differs from the empty
    // answer of one still running.
    QVERIFY(!result->device);
    QCOMPARE(result->outcome.code, int(COM_NO_ANSWER));
    QCOMPARE(QString::fromStdString(result->outcome.host), QString("127.0.0.1"));
}

// Linux keeps one directory per thread of the process here, so this also counts threads that the
// library started.
int threadCount()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A reopen given up (the port closed meanwhile) takes its thread with it:
// none runs on in the library after the port or the library is gone.
void RemotePortTest::closingEndsAReopenUnderWay()
{
    const UnansweredListener listener;
    const int before = threadCount();
    {
        // The inner block ends the object's life while its attempt is still waiting; the
        // unanswering listener makes sure that it is.
        trmcom::PendingOpen opening(
            trmcom::openDevice, listener.url().toStdString(),
            std::get<trmcom::LineSettings>(trmcom::parseModeString("COM2:9600,N,8,1")));
        QVERIFY(!opening.take());
        QVERIFY(threadCount() > before);
    }
    // Joined: gone as soon as the system has taken it down, long before
    // the connection attempt would have given up.
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), before, 500);
}

void RemotePortTest::serverWithoutRfc2217CarriesBytesOnly_data()
{
    QTest::addColumn<QString>("accepter");
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QString>("said");
    QTest::newRow("Telnet without RFC 2217")
        << "telnet" << QByteArray("rfc2217") << "does not take RFC 2217 settings";
    // The server passes everything it receives on as data, so the library has to notice for itself
    // that its Telnet requests get no answer.
    QTest::newRow("no Telnet at all") << "" << QByteArray("rfc2217") << "speaks no RFC 2217";
    QTest::newRow("raw TCP asked for") << "" << QByteArray("socket") << "raw TCP carries bytes only";
}

void RemotePortTest::serverWithoutRfc2217CarriesBytesOnly()
{
    QFETCH(QString, accepter);
    QFETCH(QByteArray, scheme);
    QFETCH(QString, said);
    serve(accepter);
    QVERIFY2(openOn(server_->url(scheme.constData()), "COM2:1200,N,7 ,2"), qPrintable(info()));
    QVERIFY2(info().contains(said) && info().contains("no modem lines"), qPrintable(info()));
    // The port is open but without modem lines: inputs answer -1 for unknown, not 0 for inactive,
    // and outputs answer 0 for not done.
    QCOMPARE(CTS(), -1);
    QCOMPARE(DCD(), -1);
    QCOMPARE(DTR(1), 0);
    QCOMPARE(TXD(1), 0);
    // Whatever negotiation reached the board, bytes pass from here on.
    board_->read(64, 300);
    // A 255 must reach the board exactly once in each row, whether or not the link needs it
    // doubled on the way.
    QCOMPARE(SENDBYTE(0xff), 1);
    QCOMPARE(SENDBYTE('A'), 1);
    QCOMPARE(board_->read(2), QByteArray("\xff"
                                         "A"));
    board_->write("ok\xff");
    QCOMPARE(readAll(3), QByteArray("ok\xff"));
}

void RemotePortTest::modemLinesFollowTheServersReports()
{
    Rfc2217TestServer server;
    QVERIFY2(openOn(server.url()), qPrintable(info()));
    QCOMPARE(CTS(), 0);  // nothing reported yet
    // The upper four bits hold the lines: 0x10 CTS, 0x20 DSR, 0x40 RI and 0x80 DCD. The lower four
    // report changes and must not affect the answers, so 0x22 means DSR alone. 0xFF is also
    // Telnet's escape value, and the last row turns all lines off again.
    const struct {
        std::uint8_t state;
        int cts, dsr, ri, dcd;
    } reports[] = {{0x10, 1, 0, 0, 0}, {0x20 | 0x02, 0, 1, 0, 0}, {0x40, 0, 0, 1, 0},
                   {0x80, 0, 0, 0, 1}, {0xF0 | 0x0F, 1, 1, 1, 1}, {0xFF, 1, 1, 1, 1},
                   {0x00, 0, 0, 0, 0}};
    for (const auto& r : reports) {
        server.reportModemState(r.state);
        // The comma polls before each look at CTS, because the server's reports are taken in by
        // INBUFFER and the state would not move by waiting alone.
        QTRY_COMPARE((INBUFFER(), CTS()), r.cts);
        QCOMPARE(DSR(), r.dsr);
        QCOMPARE(RI(), r.ri);
        QCOMPARE(DCD(), r.dcd);
    }
}

void RemotePortTest::outputLinesGoToTheServerWithoutWaiting()
{
    Rfc2217TestServer server;
    QVERIFY2(openOn(server.url()), qPrintable(info()));
    // At open: the four settings; no flow control, DTR, RTS and break off;
    // no line states, the four modem lines; both buffers purged.
    QTRY_COMPARE(server.requests(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 5, 5, 5, 10, 11, 12}));
    // In the order sent: 1 for no flow control, 9 for DTR off, 12 for RTS off and 6 for break off.
    QCOMPARE(server.controls(), (std::vector<std::uint8_t>{1, 9, 12, 6}));
    // Just the four line states are asked for; the change bits in the lower half stay out.
    QCOMPARE(server.modemMask(), 0xF0);
    QCOMPARE(DTR(1), 1);
    QCOMPARE(RTS(1), 1);
    QCOMPARE(TXD(1), 1);
    QCOMPARE(TXD(0), 1);
    QCOMPARE(DTR(0), 1);
    // The five calls add 8 and 11 for DTR and RTS on, 5 and 6 for break on and off, and 9 for DTR
    // off. They have already answered 1, so the server's record is given time to catch up.
    QTRY_COMPARE(server.controls(), (std::vector<std::uint8_t>{1, 9, 12, 6, 8, 11, 5, 6, 9}));
    QCOMPARE(SENDBYTE(0xff), 1);
    // The byte is doubled on the wire, and the server must see a single 255 once that is undone.
    QTRY_COMPARE(server.data(), QByteArray("\xff"));
}

void RemotePortTest::aSettingTheServerChangedIsRefused()
{
    Rfc2217TestServer server;
    // The server answers 9600 whatever rate it is asked for, while data bits, parity and stop bits
    // come back as requested. One differing value must be enough to refuse the open, and the
    // message shows both sides in full.
    server.answerBaudWith(9600);
    QVERIFY(!openOn(server.url(), "COM2:1200,N,7 ,2"));
    QVERIFY2(info().contains("did not apply 1200 baud, 7N2, it answered 9600 baud, 7N2"), qPrintable(info()));
}

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(RemotePortTest)
#include "test_remote_port.moc"
