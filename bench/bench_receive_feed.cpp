// SPDX-License-Identifier: GPL-3.0-or-later
// The window's receive path fed from memory, both views shown: throughput,
// the cost per byte as the views fill, and memory per received byte.
//
//   bench_receive_feed KIND MIB   (KIND text or random; under callgrind a
//                                 small MIB gives instruction counts that do
//                                 not depend on the machine's load)
//
// Then the time that switching the decimal view to hex takes with all of it
// received.
#include "Telmur_trm5.h"
#include "bench_common.h"
#include "compact_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

void run(QApplication& app, const std::string& kind, qsizetype mebibytes)
{
    const qsizetype chunkSize = 256 * 1024;
    const qsizetype chunksPerPoint =
        4;  // the cost at a point is the least of these, the others met other load
    const qsizetype total = mebibytes * 1024 * 1024 + chunksPerPoint * chunkSize;
    const QByteArray data = bench::testData(QByteArray::fromStdString(kind), total);
    TForm1 form;
    bench::setHex(*form.MemoBinIn, false);  // measured in decimal, whatever the user chose
    form.show();
    app.processEvents();
    // A first mebibyte, then Clear: the views start empty, but what any
    // first use costs once (fonts, caches, the heap's first growth) is paid.
    tick(app, form, data.first(1024 * 1024));
    form.ClearClick();
    app.processEvents();

    const double memoryBefore = bench::residentBytes();
    const double cpuBefore = bench::threadCpuSeconds();
    double seconds = 0;
    std::vector<double> perByte;
    for (qsizetype at = 0; at < total; at += chunkSize) {
        const double taken = tick(app, form, data.mid(at, chunkSize));
        seconds += taken;
        perByte.push_back(taken / static_cast<double>(chunkSize) * 1e9);
    }
    const double cpu = bench::threadCpuSeconds() - cpuBefore;
    feed::pending.clear();
    const double memory = bench::residentBytes() - memoryBefore;

    // The cost with 0, 10, 20, ... MiB already shown, and how far the
    // farthest of them lies from the cost at 0.
    auto costAt = [&](qsizetype mebibyte) {
        const auto first = perByte.begin() + mebibyte * 1024 * 1024 / chunkSize;
        return *std::min_element(first, first + chunksPerPoint);
    };
    const double atEmpty = costAt(0);
    double farthest = 0;
    for (qsizetype m = 10; m <= mebibytes; m += 10)
        if (std::abs(costAt(m) / atEmpty - 1) > std::abs(farthest))
            farthest = costAt(m) / atEmpty - 1;

    const std::string at = "feed." + kind + ".";
    bench::figure(at + "rate", static_cast<double>(total) / bench::MiB / seconds);
    bench::figure(at + "cpu", cpu / (static_cast<double>(total) / bench::MiB));
    bench::figure(at + "memory", memory / static_cast<double>(total));
    bench::figure(at + "timesMemory", bench::lineTimesBytes(form) / static_cast<double>(total));
    bench::figure(at + "cost0", atEmpty);
    bench::figure(at + "costEnd", costAt(mebibytes));
    bench::figure(at + "flat", farthest * 100);
    bench::figure(at + "complete",
                  form.MemoBinIn->characterCount() == bench::decimalCharacters(data) ? 1 : 0);

    // "Hexadezimal" with all of it received: every line is measured once,
    // and the rows in sight drawn.
    QElapsedTimer clock;
    clock.start();
    if (!bench::setHex(*form.MemoBinIn, true))
        return;
    form.MemoBinIn->viewport()->repaint();
    bench::figure(at + "hexSwitch", static_cast<double>(clock.nsecsElapsed()) / 1e9);
    bench::figure(at + "hexComplete", form.MemoBinIn->characterCount() == 3 * total ? 1 : 0);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::string kind = argc > 1 ? argv[1] : "text";
    const qsizetype mebibytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    run(app, kind, mebibytes);
    return 0;
}
