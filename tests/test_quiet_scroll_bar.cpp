// SPDX-License-Identifier: GPL-3.0-or-later
// The views' scroll bars skip drawing when a change leaves them looking the
// same, and must still show every change that does not.
#include "quiet_scroll_bar.h"
#include "paint_count.h"

#include <QScreen>
#include <QTest>

namespace {

// A long text received: the slider at its smallest, at the end.
void showAtTheEndOfALongText(QuietScrollBar& bar)
{
    bar.resize(16, 200);
    bar.setPageStep(20);
    bar.setRange(0, 100000);
    bar.setValue(100000);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The first change after showing is drawn whatever it changes.
    PaintCount count;
    bar.installEventFilter(&count);
    bar.setValue(99999);
    bar.setValue(100000);
    QTRY_VERIFY(count.paints > 0);
    // Paints still on their way (a late expose on a busy machine) come
    // before the ticks that are counted.
    for (int round = 0; round < 50 && count.paints > 0; ++round) {
        count.paints = 0;
        QTest::qWait(100);
    }
}

QImage onScreen(QWidget& widget) { return widget.screen()->grabWindow(widget.winId()).toImage(); }

}  // namespace

class QuietScrollBarTest : public QObject {
    Q_OBJECT
private slots:
    void aTickThatLeavesTheLookIsNotDrawn();
    void aChangedLookIsShown_data();
    void aChangedLookIsShown();
};

// As a view does each tick: the range first, the value after it.
void QuietScrollBarTest::aTickThatLeavesTheLookIsNotDrawn()
{
    QuietScrollBar bar(Qt::Vertical);
    showAtTheEndOfALongText(bar);
    PaintCount count;
    bar.installEventFilter(&count);
    for (int tick = 1; tick <= 5; ++tick) {
        bar.setRange(0, 100000 + 40 * tick);
        bar.setValue(bar.maximum());
        QCoreApplication::processEvents();
    }
    QCOMPARE(count.paints, 0);
}

void QuietScrollBarTest::aChangedLookIsShown_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("the slider moves up") << 100000 << 50000;
    QTest::newRow("back at the start") << 100000 << 0;
    QTest::newRow("a short text: a longer slider") << 30 << 30;
    QTest::newRow("nothing to scroll") << 0 << 0;
}

// What is on the screen is what drawing the bar afresh gives.
void QuietScrollBarTest::aChangedLookIsShown()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QuietScrollBar bar(Qt::Vertical);
    showAtTheEndOfALongText(bar);
    const QImage before = bar.grab().toImage();
    bar.setRange(0, maximum);
    bar.setValue(value);
    const QImage after = bar.grab().toImage();
    QVERIFY(after != before);
    QTRY_COMPARE(onScreen(bar).convertToFormat(after.format()), after);
}

QTEST_MAIN(QuietScrollBarTest)
#include "test_quiet_scroll_bar.moc"
