// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes the port's reader holds for the poll: in order across blocks,
// never more than the bound, and memory given back as the poll reads.
#include "held_bytes.h"

#include <QRandomGenerator>
#include <QTest>
#include <thread>
#include <vector>

using trmcom::HeldBytes;

namespace {

std::vector<std::uint8_t> counting(std::size_t size, std::size_t from = 0)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((from + i) * 7 + (from + i) / 251);
    return bytes;
}

// Puts all of bytes, as the reader does: a block's worth at most at a time.
void putAll(HeldBytes& held, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const std::size_t n = held.put(bytes);
        QVERIFY(n > 0);
        bytes = bytes.subspan(n);
    }
}

// Takes up to `most` bytes from the front, as the poll does, span by span.
std::vector<std::uint8_t> takeUpTo(HeldBytes& held, std::size_t most)
{
    std::vector<std::uint8_t> got;
    while (got.size() < most && held.held() > 0) {
        const auto front = held.front();
        const std::size_t n = std::min(front.size(), most - got.size());
        got.insert(got.end(), front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n));
        held.release(n);
    }
    return got;
}

}  // namespace

class HeldBytesTest : public QObject {
    Q_OBJECT
private slots:
    void comeOutInOrderAcrossBlocks_data();
    void comeOutInOrderAcrossBlocks();
    void takeNoMoreThanTheBound();
    void giveTheirMemoryBackAsTheyAreRead();
    void passBetweenTwoThreadsIntact();
};

void HeldBytesTest::comeOutInOrderAcrossBlocks_data()
{
    QTest::addColumn<int>("putEach");
    QTest::addColumn<int>("takeEach");
    constexpr int block = int(HeldBytes::blockSize);
    QTest::newRow("a byte at a time") << 1 << 1;
    QTest::newRow("small pieces, taken in others") << 1000 << 333;
    QTest::newRow("a block less one, a block more one") << block - 1 << block + 1;
    QTest::newRow("blocks whole") << block << block;
    QTest::newRow("several blocks at once") << 3 * block + 5 << 2 * block;
}

// Over twice the bound, so that every slot is taken again after it was given back.
void HeldBytesTest::comeOutInOrderAcrossBlocks()
{
    QFETCH(int, putEach);
    QFETCH(int, takeEach);
    HeldBytes held;
    const std::vector<std::uint8_t> sent = counting(2 * HeldBytes::atMost + 12345);
    std::vector<std::uint8_t> got;
    std::size_t put = 0;
    while (got.size() < sent.size()) {
        const std::size_t n = std::min<std::size_t>(putEach, sent.size() - put);
        if (n > 0 && held.room() >= n) {
            putAll(held, std::span(sent).subspan(put, n));
            put += n;
        }
        // A span handed out never runs past its block.
        const auto front = held.front();
        QVERIFY(front.size() <= HeldBytes::blockSize);
        QCOMPARE(front.size() > 0, held.held() > 0);
        const std::vector<std::uint8_t> taken = takeUpTo(held, std::size_t(takeEach));
        got.insert(got.end(), taken.begin(), taken.end());
        QCOMPARE(held.released(), got.size());
        QCOMPARE(held.written(), put);
    }
    QVERIFY(got == sent);
}

void HeldBytesTest::takeNoMoreThanTheBound()
{
    HeldBytes held;
    const std::vector<std::uint8_t> sent = counting(HeldBytes::atMost + 100);
    std::size_t put = 0;
    while (const std::size_t n = held.put(std::span(sent).subspan(put)))
        put += n;
    QCOMPARE(put, HeldBytes::atMost);
    QCOMPARE(held.room(), std::size_t{0});
    QCOMPARE(held.held(), HeldBytes::atMost);
    // Room again as the poll reads, as much as it read.
    QCOMPARE(takeUpTo(held, 10).size(), std::size_t{10});
    QCOMPARE(held.room(), std::size_t{10});
    putAll(held, std::span(sent).subspan(put, 10));
    QCOMPARE(held.put(std::span(sent).subspan(put + 10)), std::size_t{0});
    const std::vector<std::uint8_t> rest = takeUpTo(held, HeldBytes::atMost);
    QVERIFY(std::equal(rest.begin(), rest.end(), sent.begin() + 10));
}

// A quiet line costs a block or two, not the bound; a flood takes what it
// needs and gives it back once read, but for one block kept for the next.
void HeldBytesTest::giveTheirMemoryBackAsTheyAreRead()
{
    HeldBytes held;
    QCOMPARE(held.blocksTaken(), std::size_t{0});
    putAll(held, counting(5));
    QCOMPARE(held.blocksTaken(), std::size_t{1});
    takeUpTo(held, 5);
    QCOMPARE(held.blocksTaken(), std::size_t{1});  // the one still being filled
    putAll(held, counting(HeldBytes::blockSize));
    takeUpTo(held, HeldBytes::blockSize);
    QCOMPARE(held.blocksTaken(), std::size_t{2});  // the one being filled, the one read kept

    const std::vector<std::uint8_t> flood = counting(HeldBytes::atMost - 5);
    putAll(held, flood);
    QCOMPARE(held.blocksTaken(), HeldBytes::atMost / HeldBytes::blockSize);  // the kept one among them
    for (std::size_t read = 0; held.held() > 0;) {
        read += takeUpTo(held, HeldBytes::blockSize / 2).size();
        // Only the blocks holding unread bytes, the one the reader fills and the one kept.
        const std::size_t unread = held.held();
        QVERIFY2(held.blocksTaken() <= unread / HeldBytes::blockSize + 3, qPrintable(QString::number(read)));
    }
    QCOMPARE(held.blocksTaken(), std::size_t{1});  // the last read ended at a block's end: the kept one
    putAll(held, counting(1));
    QCOMPARE(held.blocksTaken(), std::size_t{1});
}

// The reader thread puts, the poll's thread takes, each at its own pace.
void HeldBytesTest::passBetweenTwoThreadsIntact()
{
    HeldBytes held;
    const std::vector<std::uint8_t> sent = counting(8 * HeldBytes::atMost + 777);
    std::thread writer([&] {
        QRandomGenerator sizes(3);
        std::size_t put = 0;
        while (put < sent.size()) {
            const std::size_t piece = std::min<std::size_t>(sizes.bounded(1, 40000), sent.size() - put);
            const std::size_t n = held.put(std::span(sent).subspan(put, piece));
            if (n == 0)
                std::this_thread::yield();
            put += n;
        }
    });
    QRandomGenerator sizes(4);
    std::vector<std::uint8_t> got;
    got.reserve(sent.size());
    while (got.size() < sent.size()) {
        const std::vector<std::uint8_t> taken = takeUpTo(held, sizes.bounded(1, 30000));
        if (taken.empty())
            std::this_thread::yield();
        got.insert(got.end(), taken.begin(), taken.end());
    }
    writer.join();
    QVERIFY(got == sent);
    QVERIFY(held.blocksTaken() <= 2);
}

QTEST_APPLESS_MAIN(HeldBytesTest)
#include "test_held_bytes.moc"
