// SPDX-License-Identifier: GPL-3.0-or-later
// What the receive benchmarks share: the data they send and how they measure.
#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <cstdio>
#include <fstream>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

// What is resident once freed memory has gone back to the system, so that
// the figure is what the views hold, not what a tick used on the way.
inline double residentBytes()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What the times of the window's received lines take, in bytes; 0 for a
// build that keeps none (scripts/bench.sh runs these on older trees too).
template <class Window> double lineTimesBytes(const Window& form)
{
    if constexpr (requires { form.MemoBinIn->lines().received().lineTimes().heldBytes(); })
        return static_cast<double>(form.MemoBinIn->lines().received().lineTimes().heldBytes());
    else
        return 0;
}

// The decimal view's hex form; false for a build that has none, which
// always shows decimal.
template <class View> bool setHex(View& view, bool on)
{
    if constexpr (requires { view.setHex(on); }) {
        view.setHex(on);
        return true;
    } else {
        return !on;
    }
}

// CPU time of the calling thread only: the window's thread, not the feeder's.
inline double threadCpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec)
           + static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// CPU time of the whole process: the window's thread and whatever the
// library and Qt run beside it. A benchmark takes its feeder's own time off.
inline double processCpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec)
           + static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// "text": lines of printable characters ended by CR LF, as a board's
// monitor prints them; "random": every byte value alike.
inline QByteArray testData(const QByteArray& kind, qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(2026);
    if (kind == "random") {
        for (auto& byte : data)
            byte = static_cast<char>(generator.bounded(256));
        return data;
    }
    qsizetype column = 0;
    const qsizetype width = 58;
    for (qsizetype i = 0; i < size; ++i) {
        if (column == width) {
            data[i] = '\r';
        } else if (column == width + 1) {
            data[i] = '\n';
            column = -1;
        } else {
            data[i] = static_cast<char>(' ' + generator.bounded(95));
        }
        ++column;
    }
    return data;
}

// What the decimal view holds once it shows data: each entry and its blank.
inline qsizetype decimalCharacters(const QByteArray& data)
{
    qsizetype count = 0;
    for (char c : data) {
        const auto b = static_cast<unsigned char>(c);
        count += (b >= 100 ? 3 : b >= 10 ? 2 : 1) + 1;
    }
    return count;
}

constexpr double MiB = 1024.0 * 1024.0;

// One measured figure, as scripts/bench.sh gathers them into its table.
inline void figure(const std::string& name, double value)
{
    std::printf("figure %s %.6g\n", name.c_str(), value);
    std::fflush(stdout);
}

}  // namespace bench
