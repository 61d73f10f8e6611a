// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view.h"
#include "paint_count.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#ifdef __GLIBC__
#include <malloc.h>
#endif


class CompactViewTest : public QObject {
    Q_OBJECT
private slots:
    void selectAllAndCopyGiveTheWholeText();
    void aClickOrDoubleClickEndsTheSelection_data();
    void aClickOrDoubleClickEndsTheSelection();
    void draggingSelectsWholeLines();
    void wideLineScrollsSidewaysToItsEnd();
    void aLargerFontWidensTheLines();
    void receivedBytesEndTheSelection_data();
    void receivedBytesEndTheSelection();
    void holdsLittleMoreThanAByteAReceivedByte();
    void followingALineDrawsOnlyTheHorizontalBar();
};

static void fill(CompactView& view, const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            view.lines().addEmptyLine();
        view.lines().writeLine(static_cast<int>(i), lines[i]);
    }
    view.lines().flush();
}

// Left button down at one height, moved to another, let go there.
static void drag(QWidget* area, int fromY, int toY)
{
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, fromY));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, toY), area->mapToGlobal(QPointF(10, toY)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, toY));
}

void CompactViewTest::selectAllAndCopyGiveTheWholeText()
{
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    fill(view, {"65 66 ", "67 ", ""});
    QApplication::clipboard()->setText("before");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));  // nothing selected yet
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("65 66 \n67 \n"));
}

void CompactViewTest::aClickOrDoubleClickEndsTheSelection_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("click") << false;
    QTest::newRow("double-click") << true;
}

void CompactViewTest::aClickOrDoubleClickEndsTheSelection()
{
    QFETCH(bool, doubleClick);
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    fill(view, {"1 2 3 "});
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    const QImage selected = view.viewport()->grab().toImage();
    if (doubleClick)
        QTest::mouseDClick(view.viewport(), Qt::LeftButton);
    else
        QTest::mouseClick(view.viewport(), Qt::LeftButton);
    QVERIFY(view.viewport()->grab().toImage() != selected);
    QApplication::clipboard()->setText("before");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
}

void CompactViewTest::draggingSelectsWholeLines()
{
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    fill(view, {"1 ", "2 ", "3 ", ""});
    const int row = view.fontMetrics().lineSpacing();
    drag(view.viewport(), row / 2, row + row / 2);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("1 \n2 "));

    // Dragging upwards selects the same way.
    drag(view.viewport(), 2 * row + row / 2, row + 1);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("2 \n3 "));
}

void CompactViewTest::wideLineScrollsSidewaysToItsEnd()
{
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    fill(view, {QString("200 ").repeated(21)});
    QScrollBar* columns = view.horizontalScrollBar();
    QVERIFY(columns->maximum() > 0);
    QCOMPARE(columns->value(), columns->maximum());
    view.lines().readLine(0);
    view.lines().lineCount();
    view.lines().flush();
    QCOMPARE(columns->value(), columns->maximum());
}

// The widths come from the font's advances, so they change with it: for
// received lines, the line being written and one written as text alike.
void CompactViewTest::aLargerFontWidensTheLines()
{
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    QScrollBar* columns = view.horizontalScrollBar();
    CompactLines& lines = view.lines();
    for (const char* last : {"", "222 "}) {
        lines.writeLine(0, "9");
        lines.addEmptyLine();
        for (int i = 0; i < 21; ++i)
            lines.appendToLine(1, u"200 ");
        lines.addEmptyLine();
        lines.appendToLine(2, QString(last));
        lines.flush();
        const int before = columns->maximum();
        QVERIFY(before > 0);
        QFont larger = view.font();
        larger.setPixelSize(2 * QFontInfo(larger).pixelSize());
        view.setFont(larger);
        QVERIFY2(columns->maximum() > 2 * before, qPrintable(QString::number(columns->maximum())));
        view.clear();
        view.setFont(QFont());
    }
}

void CompactViewTest::receivedBytesEndTheSelection_data()
{
    QTest::addColumn<bool>("selectAll");
    QTest::newRow("Select All") << true;
    QTest::newRow("lines dragged over") << false;
}

// As in every memo the terminal writes to: what the user selected is gone
// once a byte arrives, and Copy then copies nothing, not the new bytes.
void CompactViewTest::receivedBytesEndTheSelection()
{
    QFETCH(bool, selectAll);
    auto form = freshWindow();
    form->show();
    CompactView& view = *form->MemoBinIn;
    fake::library().received = {65, 66};
    form->Timer1Timer();
    const QImage unselected = view.viewport()->grab().toImage();
    if (selectAll)
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    else
        drag(view.viewport(), 2, view.fontMetrics().lineSpacing() / 2);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("65 66 "));
    QVERIFY(view.viewport()->grab().toImage() != unselected);

    form->Timer1Timer();  // a tick with nothing received changes nothing
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("65 66 "));

    fake::library().received = {67};
    form->Timer1Timer();
    QApplication::clipboard()->setText("before");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    QCOMPARE(view.toPlainText(), QString("65 66 67 "));
}

// The bytes once, and two bytes for each line of about 23 of them: with the
// room a growing list keeps spare, well under 1.25 bytes a byte.
void CompactViewTest::holdsLittleMoreThanAByteAReceivedByte()
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    QSKIP("needs glibc's own allocator to count the heap");
#else
    const auto heapInUse = [] {
        const struct mallinfo2 heap = mallinfo2();
        return static_cast<double>(heap.uordblks + heap.hblkhd);
    };
    const qsizetype total = 4 * 1024 * 1024;
    ReceivedBytes bytes;
    CompactView view(bytes, nullptr);
    CompactLines& lines = view.lines();
    QRandomGenerator random(13);
    int line = 0;
    const double before = heapInUse();
    for (qsizetype i = 0; i < total; ++i) {
        bytes.append(static_cast<std::uint8_t>(random.bounded(256)));
        if (lines.appendByte(line) > 80) {
            lines.addEmptyLine();
            line = lines.lineCount();
        }
    }
    const double perByte = (heapInUse() - before) / static_cast<double>(total);
    QCOMPARE(bytes.size(), total);
    QVERIFY2(perByte < 1.25, qPrintable(QString::number(perByte)));
#endif
}

// Each tick the horizontal bar follows the end of the newest line; the frame
// and the vertical bar beside it look the same and are not drawn again.
void CompactViewTest::followingALineDrawsOnlyTheHorizontalBar()
{
    CompactView view(nullptr);
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QString line;
    fill(view, {line});
    QCoreApplication::processEvents();
    PaintCount columns, rows, frame;
    view.horizontalScrollBar()->installEventFilter(&columns);
    view.verticalScrollBar()->installEventFilter(&rows);
    view.installEventFilter(&frame);
    const int before = view.horizontalScrollBar()->value();
    for (int tick = 0; tick < 5; ++tick) {
        for (int i = 0; i < 40; ++i)
            line += "200 ";
        view.lines().writeLine(0, line);
        view.lines().flush();
        QTest::qWait(10);
    }
    QVERIFY(view.horizontalScrollBar()->value() > before);
    QTRY_VERIFY(columns.paints > 0);
    QCOMPARE(rows.paints, 0);
    QCOMPARE(frame.paints, 0);
}

QTEST_MAIN(CompactViewTest)
#include "test_compact_view.moc"
