// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lines begin: running positions in blocks of 16-bit distances,
// checked against a plain list of starts.
#include "partitioning.h"

#include <QRandomGenerator>
#include <QTest>
#include <vector>

namespace {

// The same partitions as a plain list: starts, then the end.
struct Model {
    // The last entry is the end and not a start, so two zeros mean one empty partition.
    std::vector<qsizetype> bounds{0, 0};
    int partitions() const { return static_cast<int>(bounds.size()) - 1; }
    // The last start at or before the position wins, so of several partitions with the same start
    // the latest is found. With bounds 0, 5, 5, 9, position 5 gives 2. A negative position gives
    // 0, and one past the end gives the last partition.
    int partitionOf(qsizetype position) const
    {
        int found = 0;
        for (int i = 0; i < partitions(); ++i)
            if (bounds[static_cast<std::size_t>(i)] <= position)
                found = i;
        return found;
    }
};

// Every start, the end, and the partition of every position near each start.
void compare(const Partitioning& partitioning, const Model& model)
{
    // A failed QCOMPARE returns from this helper only, and the calling test runs on. With the
    // count compared first, a mismatch ends here before start() is asked for an index the store
    // may not have.
    QCOMPARE(partitioning.partitions(), model.partitions());
    QCOMPARE(partitioning.end(), model.bounds.back());
    // The loop includes partitions() itself, for which start() must give the end.
    for (int i = 0; i <= model.partitions(); ++i)
        QCOMPARE(partitioning.start(i), model.bounds[static_cast<std::size_t>(i)]);
    // The first bound asks for position -1 and the last for one past the end, so both out-of-range
    // sides are covered too.
    for (const qsizetype bound : model.bounds)
        for (const qsizetype position : {bound - 1, bound, bound + 1})
            QCOMPARE(partitioning.partitionOf(position), model.partitionOf(position));
}

}  // namespace

// Each edit is made twice, on the Partitioning and on the plain list, and compare() then looks for
// differences. An edit missing on one side shows up as an error of the store, so keep the two in
// step.
class PartitioningTest : public QObject {
    Q_OBJECT
private slots:
    void growsAtTheEnd_data();
    void growsAtTheEnd();
    void editsInTheMiddleMoveLaterStarts();
    void randomEditsMatchAPlainList();
    void clearLeavesOneEmptyPartition();
};

// A line's length per step, in order; the block sizes and the 16-bit
// distances are the borders.
void PartitioningTest::growsAtTheEnd_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("one block of short lines") << 255 << qsizetype(23);
    QTest::newRow("exactly a block") << 256 << qsizetype(23);
    QTest::newRow("a block and one line") << 257 << qsizetype(23);
    QTest::newRow("many blocks") << 5000 << qsizetype(65);
    QTest::newRow("empty lines") << 1000 << qsizetype(0);
    QTest::newRow("a block's distances at the 16-bit limit") << 300 << qsizetype(0xffff / 255);
    QTest::newRow("lines each wider than 16 bits") << 40 << qsizetype(70'000);
    QTest::newRow("positions past 4 GiB") << 8 << qsizetype(3);
}

void PartitioningTest::growsAtTheEnd()
{
    QFETCH(int, lines);
    QFETCH(qsizetype, length);
    // The last row's lines lie past 4 GiB: its first line is that long.
    const qsizetype firstLength =
        QByteArray(QTest::currentDataTag()).startsWith("positions") ? qsizetype(1) << 33 : length;
    Partitioning partitioning;
    Model model;
    for (int i = 0; i < lines; ++i) {
        const qsizetype grown = i == 0 ? firstLength : length;
        // Growing the end lengthens the last partition, and adding one then opens an empty
        // partition there. With length 23 the bounds go from 0, 0 to 0, 23 and then 0, 23, 23, so
        // there is one partition more than lines.
        partitioning.growEnd(grown);
        model.bounds.back() += grown;
        partitioning.addPartition();
        model.bounds.push_back(model.bounds.back());
    }
    compare(partitioning, model);
    QCOMPARE(partitioning.partitionOf(-1), 0);
    QCOMPARE(partitioning.partitionOf(model.bounds.back() + 1000), model.partitions() - 1);
}

void PartitioningTest::editsInTheMiddleMoveLaterStarts()
{
    Partitioning partitioning;
    Model model;
    for (int i = 0; i < 1000; ++i) {
        partitioning.growEnd(10);
        partitioning.addPartition();
    }
    model.bounds.clear();
    for (int i = 0; i <= 1000; ++i)
        model.bounds.push_back(10 * i);
    // The last addPartition() left an empty partition at the end, so 10000 stands twice: as its
    // start and as the end.
    model.bounds.push_back(10000);

    // Text put into partition 100 leaves its own start at 1000 and moves the starts after it, so
    // start 101 goes from 1010 to 1015.
    partitioning.insertText(100, 5);  // line 100 grew
    for (std::size_t k = 101; k < model.bounds.size(); ++k)
        model.bounds[k] += 5;
    compare(partitioning, model);

    partitioning.insertText(500, 100'000);  // past a block's 16 bits
    for (std::size_t k = 501; k < model.bounds.size(); ++k)
        model.bounds[k] += 100'000;
    compare(partitioning, model);

    // The new partitions take indexes 300 and 301, and the old 300 becomes 302. Start 299 is 2995
    // by now, so the new starts are 2996 and 2997, still below the next one at 3005.
    partitioning.insertPartitions(300, {model.bounds[299] + 1, model.bounds[299] + 2});
    model.bounds.insert(model.bounds.begin() + 300, {model.bounds[299] + 1, model.bounds[299] + 2});
    compare(partitioning, model);

    // Removing partitions takes away starts but no text: the end stays, and partition 1 now
    // reaches from 10 to the former start 602, which is 106005.
    partitioning.removePartitions(2, 600);  // over several blocks
    model.bounds.erase(model.bounds.begin() + 2, model.bounds.begin() + 602);
    compare(partitioning, model);

    // A negative length shortens the partition: start 0 stays and start 1 goes from 10 to 7.
    partitioning.insertText(0, -3);
    for (std::size_t k = 1; k < model.bounds.size(); ++k)
        model.bounds[k] -= 3;
    compare(partitioning, model);
}

// Edits anywhere, as the person's editing makes them, with lines long and
// short; the store and the plain list must agree after every step.
void PartitioningTest::randomEditsMatchAPlainList()
{
    Partitioning partitioning;
    Model model;
    // The fixed seed gives the same edits on every run, so a failing step can be repeated.
    QRandomGenerator random(17);
    for (int step = 0; step < 3000; ++step) {
        const int n = model.partitions();
        const int what = static_cast<int>(random.bounded(5));
        // About one length in eight is drawn from up to 199999, which can overflow a 16-bit
        // distance in one step. The others are 0 to 69.
        const qsizetype length = random.bounded(8) == 0 ? random.bounded(200'000) : random.bounded(70);
        if (what == 0) {
            partitioning.growEnd(length);
            model.bounds.back() += length;
            partitioning.addPartition();
            model.bounds.push_back(model.bounds.back());
        } else if (what == 1) {
            const int i = static_cast<int>(random.bounded(n));
            partitioning.insertText(i, length);
            for (std::size_t k = static_cast<std::size_t>(i) + 1; k < model.bounds.size(); ++k)
                model.bounds[k] += length;
        } else if (what == 2) {
            // Index n is allowed and inserts before the end. The new starts are drawn between the
            // bounds on either side, both included, so equal starts and empty partitions occur.
            const int i = 1 + static_cast<int>(random.bounded(n));
            const qsizetype low = model.bounds[static_cast<std::size_t>(i) - 1];
            const qsizetype high = model.bounds[static_cast<std::size_t>(i)];
            std::vector<qsizetype> positions;
            for (int k = static_cast<int>(random.bounded(1, 300)); k > 0; --k)
                positions.push_back(low + random.bounded(high - low + 1));
            // The draws come in any order, but starts must not decrease from one partition to the
            // next.
            std::sort(positions.begin(), positions.end());
            partitioning.insertPartitions(i, positions);
            model.bounds.insert(model.bounds.begin() + i, positions.begin(), positions.end());
        } else if (n > 1) {
            // Partition 0 is never removed, and with a single partition the step does nothing. The
            // count is cut to what follows: with n = 10 and i = 8, at most two go.
            const int i = 1 + static_cast<int>(random.bounded(n - 1));
            const int count = std::min(n - i, 1 + static_cast<int>(random.bounded(what == 3 ? 3 : 400)));
            partitioning.removePartitions(i, count);
            model.bounds.erase(model.bounds.begin() + i, model.bounds.begin() + i + count);
        }
        // A comparison scans the list for each position it asks, so it runs on every fiftieth step
        // and on the last nine.
        if (step % 50 == 0 || step > 2990)
            compare(partitioning, model);
    }
}

void PartitioningTest::clearLeavesOneEmptyPartition()
{
    Partitioning partitioning;
    for (int i = 0; i < 1000; ++i) {
        partitioning.growEnd(70'000);
        partitioning.addPartition();
    }
    partitioning.clear();
    // A cleared store must equal a new Model: one partition from 0 to 0, to which any later
    // position belongs as well.
    QCOMPARE(partitioning.partitions(), 1);
    QCOMPARE(partitioning.start(0), 0);
    QCOMPARE(partitioning.end(), 0);
    QCOMPARE(partitioning.partitionOf(5), 0);
}

QTEST_GUILESS_MAIN(PartitioningTest)
#include "test_partitioning.moc"
