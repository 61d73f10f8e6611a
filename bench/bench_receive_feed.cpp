// The window's receive path fed from memory: throughput through both views,
// the cost per byte as the views fill, and memory per received byte.
#include "Telmur_trm5.h"
#include "bench_common.h"
#include "compact_view.h"
#include "text_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>

namespace feed {
extern QByteArray pending;
extern qsizetype next;
}  // namespace feed

namespace {

// Feeds one chunk as one tick and lets the window paint; returns seconds.
double tick(QApplication& app, TForm1& form, const QByteArray& chunk)
{
    feed::pending = chunk;
    feed::next = 0;
    QElapsedTimer clock;
    clock.start();
    form.Timer1Timer();
    app.processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void run(QApplication& app, const QByteArray& kind, qsizetype mebibytes)
{
    const qsizetype chunkSize = 256 * 1024;
    const qsizetype chunksPerPoint = 4;  // the cost at a point is the least of these, the others met other load
    const qsizetype total = mebibytes * 1024 * 1024 + chunksPerPoint * chunkSize;
    const QByteArray data = bench::testData(kind, total);
    TForm1 form;
    form.show();
    app.processEvents();
    BinLine = TextLine = 0;

    const double memoryBefore = bench::residentBytes();
    const double cpuBefore = bench::threadCpuSeconds();
    double seconds = 0;
    std::vector<double> perByte;
    for (qsizetype at = 0; at < total; at += chunkSize) {
        const double taken = tick(app, form, data.mid(at, chunkSize));
        seconds += taken;
        perByte.push_back(taken / static_cast<double>(chunkSize) * 1e9);
    }
    auto costAt = [&](qsizetype mebibyte) {
        const auto first = perByte.begin() + mebibyte * 1024 * 1024 / chunkSize;
        return *std::min_element(first, first + chunksPerPoint);
    };
    const double costAt0 = costAt(0), costAt1 = costAt(1), costAt10 = costAt(mebibytes);
    const double cpu = bench::threadCpuSeconds() - cpuBefore;
    feed::pending.clear();
    const double memory = bench::residentBytes() - memoryBefore;

    std::printf("feed, %-6s: %.2f MiB through both views in %.2f s: %.1f MiB/s, %.3f CPU-s/MiB\n",
                kind.constData(), total / bench::MiB, seconds, total / bench::MiB / seconds,
                cpu / (total / bench::MiB));
    std::printf("feed, %-6s: cost per byte with 0 / 1 / %lld MiB shown: %.0f / %.0f / %.0f ns (%lld MiB vs 0: %+.0f %%)\n",
                kind.constData(), static_cast<long long>(mebibytes), costAt0, costAt1, costAt10,
                static_cast<long long>(mebibytes), (costAt10 / costAt0 - 1) * 100);
    std::printf("feed, %-6s: resident memory %.2f bytes per received byte (decimal view %lld chars, text view %d lines)\n",
                kind.constData(), memory / static_cast<double>(total),
                static_cast<long long>(form.MemoBinIn->characterCount()),
                form.MemoTextIn->lines().lines());
}

}  // namespace

// bench_receive_feed [MiB]: 10 by default; under callgrind a smaller feed
// gives instruction counts that do not depend on the machine's load.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const qsizetype mebibytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    run(app, "text", mebibytes);
    run(app, "random", mebibytes);
    return 0;
}
