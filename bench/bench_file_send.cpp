// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a file with no pauses, through a pseudo-terminal and through
// ser2net over loopback (RFC 2217 and raw TCP), the board reading at the far
// end: before, byte by byte with SENDBYTE as typed keys go; now, as the
// window sends a file, in blocks. Prints MiB/s, the CPU the window's thread
// spent per MiB, and whether every byte arrived unchanged.
#include "TRMCOMdec.h"
#include "Telmur_trm5.h"
#include "bench_common.h"
#include "far_end.h"
#include "file_send.h"
#include "ser2net_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// The defaults stand for a failed run: a measurement that returns early keeps intact false and is
// reported as lost or changed.
struct Measured {
    double seconds = 0;
    double cpu = 0;
    bool intact = false;
    qsizetype bytes = 0;
};

// Builds each figure's key from both names, so the pty run gives send.pty.before.rate and
// send.pty.after.rate. Rates are per MiB, which keeps runs of different sizes comparable.
void report(const std::string& name, const char* how, const Measured& m)
{
    const double mib = m.bytes / bench::MiB;
    std::printf("%-8s %-22s %5.1f MiB in %6.2f s = %7.2f MiB/s, CPU %.4f s per MiB, %s\n", name.c_str(), how,
                mib, m.seconds, mib / m.seconds, m.cpu / mib, m.intact ? "all intact" : "LOST OR CHANGED");
    bench::figure("send." + name + "." + how + ".rate", mib / m.seconds);
    bench::figure("send." + name + "." + how + ".cpu", m.cpu / mib);
    bench::figure("send." + name + "." + how + ".intact", m.intact ? 1 : 0);
}

// SENDBYTE's result is not looked at; a byte that was not handed over shows up as a difference
// between got and data.
Measured byteByByte(FarEnd& board, const QByteArray& data)
{
    Measured m;
    m.bytes = data.size();
    TIMEOUTS(2);
    QByteArray got;
    // The reader must run while the bytes go out, or the queue would fill and SENDBYTE would wait
    // out its time-out. Only this thread writes got, and it is compared after the join, so no lock
    // is needed.
    std::thread reader([&] { got = board.read(data.size(), 300000); });
    const double cpu = bench::threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (const char byte : data)
        SENDBYTE(static_cast<unsigned char>(byte));
    // CPU is taken as the last byte is handed over, but the clock runs on until the reader has
    // finished, so the rate covers arrival too.
    m.cpu = bench::threadCpuSeconds() - cpu;
    reader.join();
    m.seconds = clock.elapsed() / 1000.0;
    m.intact = got == data;
    return m;
}

Measured asAFile(FarEnd& board, const QString& path, const QByteArray& data)
{
    Measured m;
    m.bytes = data.size();
    auto source = std::make_unique<SendSource>(SendSource::Kind::AsStored, path);
    QString why;
    // Checked before the reader thread starts, because returning with an unjoined std::thread
    // would end the program.
    if (!source->survey(why)) {
        std::printf("cannot read %s: %s\n", qPrintable(path), qPrintable(why));
        return m;
    }
    QByteArray got;
    std::thread reader([&] { got = board.read(data.size(), 300000); });
    const double cpu = bench::threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // At ten bits a byte, 115200 baud makes 11520 bytes a second.
    FileSend send(std::move(source), {}, 115200 / 10.0);
    QEventLoop loop;
    QObject::connect(&send, &FileSend::ended, &loop, &QEventLoop::quit);
    send.start();
    // A send that has already ended inside start() emitted its signal before the loop ran; exec()
    // would then wait for a quit that never comes.
    if (send.outcome() == FileSend::Outcome::Running)
        loop.exec();
    m.cpu = bench::threadCpuSeconds() - cpu;
    reader.join();
    m.seconds = clock.elapsed() / 1000.0;
    m.intact = got == data && send.outcome() == FileSend::Outcome::Done && send.sent() == data.size();
    if (send.outcome() != FileSend::Outcome::Done)
        std::printf("the send ended early: %s\n", qPrintable(send.why()));
    return m;
}

bool open(const QByteArray& device)
{
    // Must be set before OPENCOM, which looks up what COM2 means and returns that number, 2, on
    // success.
    qputenv("TELMUR_COM2", device);
    if (OPENCOM("COM2:115200,N,8,1") == 2)
        return true;
    char why[512];
    COMINFO(why, sizeof why);
    std::printf("%s: cannot open: %s\n", device.constData(), why);
    return false;
}

// A null scheme opens the pseudo-terminal directly, with no server between.
void run(const std::string& name, const QString& accepter, const char* scheme, qsizetype beforeSize)
{
    // Declared first, so it is destroyed last: the server goes first, then the board, then the
    // folder holding its path.
    QTemporaryDir dir;
    FarEnd board(dir.filePath("board"));
    std::unique_ptr<Ser2net> server;
    if (scheme)
        server = std::make_unique<Ser2net>(dir.filePath("board"), accepter);
    if (!open(server ? server->url(scheme) : dir.filePath("board").toLocal8Bit()))
        return;
    // Once a byte has crossed, a server surely holds the device.
    SENDBYTE('!');
    // Takes the '!' off the line, which would otherwise arrive ahead of the data and spoil the
    // comparison.
    board.read(1);

    const QByteArray data = bench::testData("random", 16 * 1024 * 1024);
    QFile file(dir.filePath("file.bin"));
    file.open(QIODevice::WriteOnly);
    file.write(data);
    // Closing flushes the buffered bytes, so the send reads the whole file.
    file.close();
    report(name, "before", byteByByte(board, data.left(beforeSize)));
    report(name, "after", asAFile(board, file.fileName(), data));
    CLOSECOM();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TimeoutValue = 2;  // as after Open
    run("pty", {}, nullptr, 4 * 1024 * 1024);
    run("rfc2217", "telnet(rfc2217)", "rfc2217", 1024 * 1024);
    run("socket", "", "socket", 1024 * 1024);
    return 0;
}
