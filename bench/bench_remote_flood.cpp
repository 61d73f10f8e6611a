// SPDX-License-Identifier: GPL-3.0-or-later
// A flood through ser2net over loopback, with a pseudo-terminal as the
// board: 10 MiB from the board read as the receive poll reads (INBUFFER,
// READBYTE), and 1 MiB sent byte by byte with SENDBYTE. Prints MiB/s and
// the CPU the terminal's thread spent per MiB, for RFC 2217 and raw TCP.
#include "TRMCOMdec.h"
#include "bench_common.h"
#include "far_end.h"
#include "ser2net_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <thread>

namespace {

void run(const char* scheme, const QString& accepter)
{
    QTemporaryDir dir;
    FarEnd board(dir.filePath("board"));
    Ser2net server(dir.filePath("board"), accepter);
    qputenv("TELMUR_COM2", server.url(scheme));
    if (OPENCOM("COM2:115200,N,8,1") != 2) {
        char why[512];
        COMINFO(why, sizeof why);
        std::printf("%s: cannot open: %s\n", scheme, why);
        return;
    }
    // Once a byte has crossed, the server holds the device.
    SENDBYTE('!');
    board.read(1);

    const qsizetype total = 10 * 1024 * 1024;
    const QByteArray data = bench::testData("random", total);
    double cpu = bench::threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    std::thread writer([&] { board.write(data); });
    qsizetype got = 0;
    bool intact = true;
    while (got < total && clock.elapsed() < 120000) {
        while (INBUFFER() != 0) {
            const int byte = READBYTE();
            intact = intact && got < total && byte == static_cast<unsigned char>(data[got]);
            ++got;
        }
        QThread::usleep(500);
    }
    writer.join();
    double seconds = clock.elapsed() / 1000.0;
    cpu = bench::threadCpuSeconds() - cpu;
    std::printf("%-8s board to terminal: %.1f MiB in %.2f s = %.2f MiB/s, %s; CPU %.3f s per MiB\n", scheme,
                got / 1048576.0, seconds, got / 1048576.0 / seconds,
                intact && got == total ? "all intact" : "LOST OR CHANGED", cpu / (got / 1048576.0));

    const qsizetype sent = 1024 * 1024;
    cpu = bench::threadCpuSeconds();
    clock.restart();
    std::thread reader([&] { got = board.read(sent, 120000).size(); });
    for (qsizetype i = 0; i < sent; ++i)
        SENDBYTE(static_cast<unsigned char>(data[i]));
    const double sendCpu = bench::threadCpuSeconds() - cpu;
    reader.join();
    seconds = clock.elapsed() / 1000.0;
    std::printf("%-8s terminal to board: %.1f MiB in %.2f s = %.2f MiB/s, %s; CPU %.3f s per MiB\n", scheme,
                got / 1048576.0, seconds, got / 1048576.0 / seconds, got == sent ? "all arrived" : "LOST",
                sendCpu / (sent / 1048576.0));
    CLOSECOM();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    run("rfc2217", "telnet(rfc2217)");
    run("socket", "");
    return 0;
}
