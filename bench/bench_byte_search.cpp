// SPDX-License-Identifier: GPL-3.0-or-later
// The search through what was received: MiB received as the store keeps
// them (64 KiB chunks), searched for a pattern that never occurs and for one
// that occurs about every MiB (each across a chunk border), with case kept
// and ignored, in the slices the window runs it in; then the window's own
// store (ReceivedBytes) as a find bar searches it. Prints MiB/s, seconds for
// the whole and what the search added to the resident memory.
//
//   bench_byte_search [MIB]   (200 by default)
#include "bench_common.h"
#include "byte_search.h"
#include "received_search.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bytesearch::Pattern;
using bytesearch::Search;

constexpr qsizetype chunkSize = 64 * 1024;
// What the window searches between two looks at its keys.
constexpr qint64 slice = 8 * 1024 * 1024;
const QByteArray absent("Zeichenkette, die fehlt");
const QByteArray everyMiB("TELMUR-Treffer");

std::vector<std::span<const std::uint8_t>> chunksOf(const QByteArray& data)
{
    std::vector<std::span<const std::uint8_t>> chunks;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    for (qsizetype at = 0; at < data.size(); at += chunkSize)
        chunks.emplace_back(bytes + at, static_cast<std::size_t>(std::min(chunkSize, data.size() - at)));
    return chunks;
}

// The search in slices, as the window runs it; the fastest of three runs,
// the others met other load.
struct Measured {
    double seconds = 1e9;
    Search outcome;
};

template <typename Start> Measured measure(Start start)
{
    Measured best{1e9, start()};
    for (int run = 0; run < 3; ++run) {
        Search search = start();
        QElapsedTimer clock;
        clock.start();
        while (!search.run(slice)) {
        }
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (seconds < best.seconds)
            best = {seconds, search};
    }
    return best;
}

void report(const std::string& name, const Measured& measured, double mebibytes, double memoryBefore)
{
    bench::figure(name + "_rate", mebibytes / measured.seconds);
    bench::figure(name + "_seconds", measured.seconds);
    bench::figure(name + "_memory_growth", bench::residentBytes() - memoryBefore);
}

void run(const char* kind, qsizetype mebibytes)
{
    QByteArray data = bench::testData(kind, mebibytes * 1024 * 1024);
    // Straddling a chunk border, so each match is found in the bytes copied there.
    for (qsizetype at = chunkSize - 5; at + everyMiB.size() <= data.size(); at += 1024 * 1024)
        data.replace(at, everyMiB.size(), everyMiB);
    const bytesearch::ChunkList list(chunksOf(data));
    const bytesearch::StoredBytes bytes = list.bytes();
    const double size = static_cast<double>(data.size()) / bench::MiB;
    // The code page's tables, made at the first search that ignores case, are
    // made at the window's first byte received.
    (void)bytesearch::lowerCase('A');
    const double memoryBefore = bench::residentBytes();

    for (const bool caseSensitive : {true, false}) {
        const std::string at = std::string(kind) + (caseSensitive ? "_case_kept" : "_case_ignored");
        const Pattern never(absent, caseSensitive);
        const Measured notFound = measure([&] { return Search::next(bytes, never, 0); });
        if (notFound.outcome.found() != -1)
            std::abort();
        report(at + "_absent", notFound, size, memoryBefore);

        const Pattern often(caseSensitive ? everyMiB : everyMiB.toLower(), caseSensitive);
        const Measured counted = measure([&] { return Search::count(bytes, often); });
        if (counted.outcome.matches() != mebibytes)
            std::abort();
        report(at + "_every_MiB", counted, size, memoryBefore);
    }
    // CR LF, as "13 10" in the decimal view: a short pattern, everywhere in text.
    const Pattern lineEnd(QByteArray("\r\n"), true);
    const Measured lineEnds = measure([&] { return Search::count(bytes, lineEnd); });
    report(std::string(kind) + "_CRLF_count", lineEnds, size, memoryBefore);
    bench::figure(std::string(kind) + "_CRLF_matches", static_cast<double>(lineEnds.outcome.matches()));
    // One and two letters, either case: little or no skipping ahead, the slowest searches.
    for (const auto& [letters, name] : {std::pair{"e", "_one_letter"}, std::pair{"er", "_two_letters"}}) {
        const Pattern pattern(QByteArray(letters), false);
        const Measured counted = measure([&] { return Search::count(bytes, pattern); });
        report(std::string(kind) + name + "_case_ignored_count", counted, size, memoryBefore);
    }
}

// The window's own store, as the receive poll fills it, searched as a find
// bar searches it: the text case ignored, the default.
void runOnTheReceivedStore(qsizetype mebibytes)
{
    const QByteArray data = bench::testData("text", mebibytes * 1024 * 1024);
    const double memoryEmpty = bench::residentBytes();
    ReceivedBytes received;
    for (const char b : data)
        received.append(static_cast<std::uint8_t>(b));
    const double memoryBefore = bench::residentBytes();
    bench::figure("received_store_bytes_per_byte",
                  (memoryBefore - memoryEmpty) / static_cast<double>(data.size()));
    const Pattern never(absent, false);
    const Measured notFound = measure([&] { return Search::next(storedBytes(received), never, 0); });
    if (notFound.outcome.found() != -1)
        std::abort();
    report("received_store_text_case_ignored_absent", notFound, static_cast<double>(data.size()) / bench::MiB,
           memoryBefore);
}

}  // namespace

int main(int argc, char** argv)
{
    const qsizetype mebibytes = argc > 1 ? std::atoi(argv[1]) : 200;
    bench::figure("searched_MiB", static_cast<double>(mebibytes));
    run("text", mebibytes);
    run("random", mebibytes);
    runOnTheReceivedStore(mebibytes);
    return 0;
}
