// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes through a pseudo-terminal into the real program's window with the
// real library, both receive views shown.
//
//   bench_receive_pty flood KIND MIB   as fast as the window takes them: rate
//                                      until shown and while the poll reads, CPU
//                                      of the window's thread, memory, the
//                                      longest time it could not react, and
//                                      what the lines' times take a byte
//   bench_receive_pty steady SECONDS   text at 115200 baud: CPU of the window
//                                      and the library, and memory
//   bench_receive_pty rates SECONDS    text at a steady line rate, 921600 baud
//                                      up to 12 Mbaud, each rate's share sent
//                                      every 100 ms: how long the far end had
//                                      to wait, CPU, the highest rate kept up with
//
// CPU is the whole process's (the window's thread, and the library's and Qt's
// beside it) less the feeding thread's own.
#include "Telmur_trm5.h"
#include "bench_common.h"
#include "compact_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void writeAll(int fd, const char* data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (n > 0) {
            done += n;
        } else {
            pollfd room{fd, POLLOUT, 0};
            poll(&room, 1, 100);
        }
    }
}

// A pseudo-terminal whose far end the window opens as COM2.
struct Line {
    int master = -1;
    Line()
    {
        int slave = -1;
        openpty(&master, &slave, nullptr, nullptr, nullptr);
        qputenv("TELMUR_COM2", ttyname(slave));
        ::close(slave);
    }
    ~Line() { ::close(master); }
};

// The window shown, with the pseudo-terminal open as COM2.
struct OpenWindow {
    Line line;
    TForm1 form;
    explicit OpenWindow(QApplication& app)
    {
        BinLine = TextLine = 0;
        form.show();
        app.processEvents();
        form.OpenClick();
    }
    ~OpenWindow() { form.CloseClick(); }
};

// A timer that would fire every 5 ms if the event loop were free.
struct Heartbeat {
    QElapsedTimer clock;
    qint64 lastBeat = 0, longestGap = 0;
    QTimer timer;
    Heartbeat()
    {
        clock.start();
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - lastBeat);
            lastBeat = now;
        });
        timer.start(5);
    }
};

// The time Timer1's ticks take, the receive poll alone, without what the
// window then paints: bytes over this time are the poll's own rate, the
// pause between ticks left out.
struct TickTime : QObject {
    qint64 nanoseconds = 0;
    int ticks = 0;
    bool eventFilter(QObject* timer, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        QElapsedTimer clock;
        clock.start();
        timer->removeEventFilter(this);
        QCoreApplication::sendEvent(timer, event);
        timer->installEventFilter(this);
        nanoseconds += clock.nsecsElapsed();
        ++ticks;
        return true;
    }
};

void flood(QApplication& app, const std::string& kind, qsizetype mebibytes)
{
    const qsizetype total = mebibytes * 1024 * 1024;
    const QByteArray data = bench::testData(QByteArray::fromStdString(kind), total);
    const qsizetype expected = bench::decimalCharacters(data);
    OpenWindow window(app);
    TForm1& form = window.form;
    TickTime ticks;
    form.Timer1->installEventFilter(&ticks);

    const double memoryBefore = bench::residentBytes();
    const double cpuBefore = bench::processCpuSeconds();
    Heartbeat heartbeat;
    double writerCpu = 0;
    std::thread writer([&] {
        const double before = bench::threadCpuSeconds();
        writeAll(window.line.master, data.constData(), data.size());
        writerCpu = bench::threadCpuSeconds() - before;
    });
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (form.MemoBinIn->characterCount() >= expected || heartbeat.clock.elapsed() > 300000)
            app.quit();
    });
    done.start(20);
    app.exec();
    const double seconds = static_cast<double>(heartbeat.clock.elapsed()) / 1000.0;
    writer.join();
    const double cpu = bench::processCpuSeconds() - cpuBefore - writerCpu;
    const double memory = bench::residentBytes() - memoryBefore;

    const std::string at = "pty." + kind + "." + std::to_string(mebibytes) + ".";
    bench::figure(at + "complete", form.MemoBinIn->characterCount() == expected ? 1 : 0);
    bench::figure(at + "rate", static_cast<double>(total) / bench::MiB / seconds);
    bench::figure(at + "cpu", cpu / (static_cast<double>(total) / bench::MiB));
    bench::figure(at + "pollRate",
                  static_cast<double>(total) / bench::MiB / (static_cast<double>(ticks.nanoseconds) / 1e9));
    bench::figure(at + "ticks", ticks.ticks);
    bench::figure(at + "memory", memory / static_cast<double>(total));
    bench::figure(at + "timesMemory", bench::lineTimesBytes(form) / static_cast<double>(total));
    bench::figure(at + "unresponsive", static_cast<double>(heartbeat.longestGap));
}

// A board printing text at 115200 baud: 11520 bytes a second, written a
// few at a time as a UART would hand them on.
void steady(QApplication& app, int seconds)
{
    const double bytesPerSecond = 11520;
    const QByteArray data = bench::testData("text", static_cast<qsizetype>(bytesPerSecond * (seconds + 1)));
    OpenWindow window(app);
    // A second to settle before measuring, as a terminal left running has.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();

    const double memoryBefore = bench::residentBytes();
    const double cpuBefore = bench::processCpuSeconds();
    std::atomic<qsizetype> written = 0;
    std::atomic<bool> stop = false;
    double writerCpu = 0;
    QElapsedTimer clock;  // no heartbeat here: its own wake-ups would count as the window's CPU
    clock.start();
    std::thread writer([&] {
        const double cpuBefore = bench::threadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        while (!stop) {
            const auto due = std::min<qsizetype>(
                data.size(), static_cast<qsizetype>(clock.nsecsElapsed() / 1e9 * bytesPerSecond));
            writeAll(window.line.master, data.constData() + written, due - written);
            written = due;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        writerCpu = bench::threadCpuSeconds() - cpuBefore;
    });
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    stop = true;
    writer.join();
    const double cpu = bench::processCpuSeconds() - cpuBefore - writerCpu;
    app.processEvents();
    const double memory = bench::residentBytes() - memoryBefore;

    bench::figure("steady.seconds", wall);
    bench::figure("steady.cpu", cpu / wall * 100);
    bench::figure("steady.memory", memory / static_cast<double>(written));
    bench::figure("steady.timesMemory", bench::lineTimesBytes(window.form) / static_cast<double>(written));
}

// What the far end of a line at a steady rate went through.
struct LineRateRun {
    double waited = 0;  // seconds in all that it could not hand its bytes on
    double latest = 0;  // the most a period's share was late, seconds
};

// A board that sends each 100 ms's share of the line rate at once, as a
// UART's driver hands on what came in meanwhile, and measures how late it
// gets when the pseudo-terminal has no room.
LineRateRun sendAtLineRate(int master, const QByteArray& data, qsizetype share, double& writerCpu)
{
    const double cpuBefore = bench::threadCpuSeconds();
    LineRateRun run;
    const auto start = std::chrono::steady_clock::now();
    const qsizetype periods = data.size() / share;
    for (qsizetype period = 0; period < periods; ++period) {
        const auto due = start + std::chrono::milliseconds(100 * period);
        std::this_thread::sleep_until(due);
        const char* bytes = data.constData() + period * share;
        qsizetype done = 0;
        while (done < share) {
            const ssize_t n = ::write(master, bytes + done, static_cast<size_t>(share - done));
            if (n > 0)
                done += n;
            if (done == share)
                break;
            const auto blocked = std::chrono::steady_clock::now();
            pollfd room{master, POLLOUT, 0};
            poll(&room, 1, 100);
            run.waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - blocked).count();
        }
        run.latest = std::max(run.latest,
                              std::chrono::duration<double>(std::chrono::steady_clock::now() - due).count());
    }
    writerCpu = bench::threadCpuSeconds() - cpuBefore;
    return run;
}

// Text at a steady line rate, 8N1 (ten bits a byte), for some seconds.
// Returns whether the far end never waited longer than a tick.
bool lineRate(QApplication& app, int baud, int seconds)
{
    const qsizetype share = baud / 10 / 10;
    const QByteArray data = bench::testData("text", share * 10 * seconds);
    const qsizetype expected = bench::decimalCharacters(data);
    OpenWindow window(app);
    fcntl(window.line.master, F_SETFL, fcntl(window.line.master, F_GETFL) | O_NONBLOCK);
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();

    const double cpuBefore = bench::processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    double writerCpu = 0;
    LineRateRun run;
    std::atomic<bool> sent = false;
    std::thread writer([&] {
        run = sendAtLineRate(window.line.master, data, share, writerCpu);
        sent = true;
    });
    QEventLoop shown;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if ((sent && window.form.MemoBinIn->characterCount() >= expected)
            || clock.elapsed() > 10000 + seconds * 4000)
            shown.quit();
    });
    done.start(20);
    shown.exec();
    writer.join();
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double cpu = bench::processCpuSeconds() - cpuBefore - writerCpu;

    const std::string at = "rate." + std::to_string(baud) + ".";
    bench::figure(at + "waited", run.waited);
    bench::figure(at + "latest", run.latest * 1000);
    bench::figure(at + "cpu", cpu / wall * 100);
    bench::figure(at + "complete", window.form.MemoBinIn->characterCount() == expected ? 1 : 0);
    return run.latest < 0.1;
}

void lineRates(QApplication& app, int seconds)
{
    int keptUp = 0;
    bool keepingUp = true;
    for (int baud : {921600, 1843200, 3000000, 6000000, 12000000}) {
        keepingUp = lineRate(app, baud, seconds) && keepingUp;
        if (keepingUp)
            keptUp = baud;
    }
    bench::figure("rate.keptUp", keptUp);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "flood") == 0) {
        flood(app, argv[2], std::max(1, std::atoi(argv[3])));
    } else if (argc == 3 && std::strcmp(argv[1], "steady") == 0) {
        steady(app, std::max(1, std::atoi(argv[2])));
    } else if (argc == 3 && std::strcmp(argv[1], "rates") == 0) {
        lineRates(app, std::max(1, std::atoi(argv[2])));
    } else if (argc == 4 && std::strcmp(argv[1], "rate") == 0) {
        lineRate(app, std::max(1200, std::atoi(argv[2])), std::max(1, std::atoi(argv[3])));
    } else {
        std::fprintf(stderr,
                     "usage: %s flood text|random MIB | steady SECONDS | rates SECONDS | rate BAUD SECONDS\n",
                     argv[0]);
        return 2;
    }
    return 0;
}
