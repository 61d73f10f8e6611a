// A 10 MiB flood through a pseudo-terminal into the real program's window
// with the real library: rate, CPU of the window's thread, memory, and the
// longest time the window could not react.
#include "Telmur_trm5.h"
#include "bench_common.h"
#include "compact_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace {

void writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n > 0) {
            done += n;
        } else {
            pollfd room{fd, POLLOUT, 0};
            poll(&room, 1, 100);
        }
    }
}

void run(QApplication& app, const QByteArray& kind)
{
    const qsizetype total = 10 * 1024 * 1024;
    const QByteArray data = bench::testData(kind, total);
    const qsizetype expected = bench::decimalCharacters(data);

    int master = -1, slave = -1;
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    qputenv("TELMUR_COM2", ttyname(slave));
    ::close(slave);

    BinLine = TextLine = 0;
    TForm1 form;
    form.show();
    app.processEvents();
    form.OpenClick();

    const double memoryBefore = bench::residentBytes();
    const double cpuBefore = bench::threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    std::thread writer([master, &data] { writeAll(master, data); });

    // A heartbeat that would fire every 5 ms if the loop were free.
    qint64 lastBeat = 0, longestGap = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
    });
    heartbeat.start(5);
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (form.MemoBinIn->characterCount() >= expected || clock.elapsed() > 120000)
            app.quit();
    });
    done.start(20);
    app.exec();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const double cpu = bench::threadCpuSeconds() - cpuBefore;
    writer.join();
    const double memory = bench::residentBytes() - memoryBefore;
    form.CloseClick();
    ::close(master);

    const bool complete = form.MemoBinIn->characterCount() == expected;
    std::printf("pty,  %-6s: %.0f MiB %s in %.2f s: %.1f MiB/s, window thread %.3f CPU-s/MiB\n",
                kind.constData(), total / bench::MiB, complete ? "shown completely" : "NOT all shown",
                seconds, total / bench::MiB / seconds, cpu / (total / bench::MiB));
    std::printf("pty,  %-6s: longest time the window could not react: %lld ms; memory %.2f bytes per received byte\n",
                kind.constData(), static_cast<long long>(longestGap), memory / static_cast<double>(total));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    run(app, "text");
    run(app, "random");
    return 0;
}
