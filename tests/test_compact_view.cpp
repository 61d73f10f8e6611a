#include "compact_view.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTest>

class CompactViewTest : public QObject {
    Q_OBJECT
private slots:
    void selectAllAndCopyGiveTheWholeText();
    void aClickOrDoubleClickEndsTheSelection_data();
    void aClickOrDoubleClickEndsTheSelection();
    void draggingSelectsWholeLines();
    void wideLineScrollsSidewaysToItsEnd();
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

QTEST_MAIN(CompactViewTest)
#include "test_compact_view.moc"
