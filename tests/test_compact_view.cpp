// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view.h"
#include "paint_count.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTimer>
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
    void initTestCase();
    void selectAllAndCopyGiveTheWholeText();
    void theMenuOffersWhatTheViewHolds();
    void aClickEndsTheSelection();
    void theMouseSelects_data();
    void theMouseSelects();
    void bothFormsShowTheSameLines_data();
    void bothFormsShowTheSameLines();
    void theSelectionStaysOnItsBytes();
    void switchingStaysOnTheLineInSight();
    void theChosenFormSurvivesARestart();
    void hexRowsAreDrawnFromTheGlyphs();
    void wideLineScrollsSidewaysToItsEnd();
    void aLargerFontWidensTheLines();
    void receivedBytesEndTheSelection_data();
    void receivedBytesEndTheSelection();
    void holdsLittleMoreThanAByteAReceivedByte();
    void followingALineDrawsOnlyTheHorizontalBar();
};

static QString viewSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/telmur-terminal/view.conf";
}

// The windows start in the decimal form, whatever an earlier run chose.
void CompactViewTest::initTestCase() { QFile::remove(viewSettingsFile()); }

static void fill(CompactView& view, const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            view.lines().addEmptyLine();
        view.lines().writeLine(static_cast<int>(i), lines[i]);
    }
    view.lines().flush();
}

// Left button down at one point, moved to another, let go there.
static void drag(QWidget* area, QPoint from, QPoint to)
{
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), area->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}

// Just right of the left edge of a line's character column, mid-row.
static QPoint placeOf(CompactView& view, int line, int column)
{
    const QString text = view.lines().line(line);
    const int spacing = view.fontMetrics().lineSpacing();
    return {2 + view.lines().width(QStringView(text).first(column)) + 1, line * spacing + spacing / 2};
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

// Which of Copy and Select All the context menu enables, as "Copy=0 Select All=1".
static QString editEntries(CompactView& view)
{
    QString entries;
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            const QString name = action->text().section(u'\t', 0, 0).remove(u'&');
            if (name == "Copy" || name == "Select All")  // the tests' locale is English
                entries +=
                    QString("%1%2=%3").arg(entries.isEmpty() ? "" : " ", name).arg(action->isEnabled());
        }
        menu->close();
    });
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    return entries;
}

// An empty view has nothing to select; Copy waits for a selection.
void CompactViewTest::theMenuOffersWhatTheViewHolds()
{
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    QCOMPARE(editEntries(view), QString("Copy=0 Select All=0"));
    fill(view, {"65 "});
    QCOMPARE(editEntries(view), QString("Copy=0 Select All=1"));
    view.selectAll();
    QCOMPARE(editEntries(view), QString("Copy=1 Select All=1"));
    view.clear();
    QCOMPARE(editEntries(view), QString("Copy=0 Select All=0"));
}

void CompactViewTest::aClickEndsTheSelection()
{
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    fill(view, {"1 2 3 "});
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    const QImage selected = view.viewport()->grab().toImage();
    QTest::mouseClick(view.viewport(), Qt::LeftButton);
    QVERIFY(view.viewport()->grab().toImage() != selected);
    QApplication::clipboard()->setText("before");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
}

void CompactViewTest::theMouseSelects_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QPoint>("from");  // line and column
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("hex");
    // The lines "1 22 133 ", "200 7 " and an empty last one.
    QTest::newRow("drag inside a number") << "drag" << QPoint(0, 5) << QPoint(0, 7) << "13" << false;
    QTest::newRow("drag over two lines") << "drag" << QPoint(0, 5) << QPoint(1, 3) << "133 \n200" << false;
    QTest::newRow("drag backwards") << "drag" << QPoint(1, 3) << QPoint(0, 5) << "133 \n200" << false;
    QTest::newRow("Shift+click extends") << "shift" << QPoint(0, 2) << QPoint(1, 1) << "22 133 \n2" << false;
    QTest::newRow("double click: a number") << "double" << QPoint(0, 6) << QPoint() << "133" << false;
    QTest::newRow("double click on a blank: the number before")
        << "double" << QPoint(0, 4) << QPoint() << "22" << false;
    QTest::newRow("double click, dragging on: whole numbers")
        << "double drag" << QPoint(0, 3) << QPoint(1, 1) << "22 133 \n200" << false;
    QTest::newRow("triple click: the line and its break")
        << "triple" << QPoint(0, 6) << QPoint() << "1 22 133 \n"
        << false;
    // The same lines in hex: "01 16 85 ", "C8 07 ".
    QTest::newRow("hex: drag over two lines")
        << "drag" << QPoint(0, 3) << QPoint(1, 2) << "16 85 \nC8" << true;
    QTest::newRow("hex: double click, a pair") << "double" << QPoint(0, 7) << QPoint() << "85" << true;
    QTest::newRow("hex: double click, dragging on")
        << "double drag" << QPoint(0, 1) << QPoint(1, 4) << "01 16 85 \nC8 07" << true;
    QTest::newRow("hex: triple click") << "triple" << QPoint(1, 1) << QPoint() << "C8 07 \n" << true;
}

void CompactViewTest::theMouseSelects()
{
    QFETCH(QString, gesture);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, selected);
    QFETCH(bool, hex);
    CompactView view(nullptr);
    view.resize(300, 100);
    view.show();
    fill(view, {"1 22 133 ", "200 7 ", ""});
    view.setHex(hex);
    QWidget* area = view.viewport();
    const QPoint start = placeOf(view, from.x(), from.y());
    const QPoint end = to.isNull() ? start : placeOf(view, to.x(), to.y());
    if (gesture == "drag") {
        drag(area, start, end);
    } else if (gesture == "shift") {
        QTest::mouseClick(area, Qt::LeftButton, {}, start);
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, end);
    } else {
        QTest::mouseDClick(area, Qt::LeftButton, {}, start);
        if (gesture == "triple")
            QTest::mouseClick(area, Qt::LeftButton, {}, start);
        if (gesture == "double drag") {
            QMouseEvent move(QEvent::MouseMove, QPointF(end), area->mapToGlobal(QPointF(end)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &move);
            QTest::mouseRelease(area, Qt::LeftButton, {}, end);
        }
    }
    QCOMPARE(view.selectedText(), selected);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), selected);
}

static void receive(TForm1& form, const QList<std::uint8_t>& bytes)
{
    fake::library().received = {bytes.begin(), bytes.end()};
    form.Timer1Timer();
}

static QString accessibleText(CompactView& view)
{
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&view);
    return reader->textInterface()->text(0, reader->textInterface()->characterCount());
}

void CompactViewTest::bothFormsShowTheSameLines_data()
{
    QTest::addColumn<QList<std::uint8_t>>("first");  // received in decimal
    QTest::addColumn<QList<std::uint8_t>>("then");   // received in hex
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("hex");
    QTest::newRow("CR LF") << QList<std::uint8_t>{72, 73} << QList<std::uint8_t>{13, 10} << "72 73 13 10 "
                           << "48 49 0D 0A ";
    // The 21st 200 takes the decimal line past 80 characters and ends it;
    // the hex line holds the same bytes, 63 characters of them.
    const QList<std::uint8_t> twentyOne(21, 200);
    QTest::newRow("a long line") << twentyOne << QList<std::uint8_t>{1, 2, 255}
                                 << QString("200 ").repeated(21) + "\n1 2 255 "
                                 << QString("C8 ").repeated(21) + "\n01 02 FF ";
    QTest::newRow("a long line received in hex")
        << QList<std::uint8_t>{0} << twentyOne << "0 " + QString("200 ").repeated(20) + "\n200 "
        << "00 " + QString("C8 ").repeated(20) + "\nC8 ";
}

// The same bytes on the same lines in either form, whichever form they
// arrived in; what is copied and what a screen reader reads is the form
// shown.
void CompactViewTest::bothFormsShowTheSameLines()
{
    QFETCH(QList<std::uint8_t>, first);
    QFETCH(QList<std::uint8_t>, then);
    QFETCH(QString, decimal);
    QFETCH(QString, hex);
    auto form = freshWindow();
    form->show();
    CompactView& view = *form->MemoBinIn;
    receive(*form, first);
    view.setHex(true);
    receive(*form, then);
    QCOMPARE(view.toPlainText(), hex);
    QCOMPARE(accessibleText(view), hex);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), hex);
    view.setHex(false);
    QCOMPARE(view.toPlainText(), decimal);
    QCOMPARE(accessibleText(view), decimal);
    QCOMPARE(view.selectedText(), decimal);  // Select All still selects all
}

// A selection from one entry's start to another's is kept on its bytes; one
// that ends inside a number has no such place in the other form and goes.
void CompactViewTest::theSelectionStaysOnItsBytes()
{
    auto form = freshWindow();
    form->show();
    CompactView& view = *form->MemoBinIn;
    receive(*form, {72, 73, 13, 10});
    QWidget* area = view.viewport();
    // Right at the last blank's left edge: the window's blank is narrow.
    drag(area, placeOf(view, 0, 3), placeOf(view, 0, 11) - QPoint(1, 0));
    QCOMPARE(view.selectedText(), QString("73 13 10"));
    view.setHex(true);
    QCOMPARE(view.selectedText(), QString("49 0D 0A"));
    view.setHex(false);
    QCOMPARE(view.selectedText(), QString("73 13 10"));
    QTest::mouseDClick(area, Qt::LeftButton, {}, placeOf(view, 0, 3));
    QCOMPARE(view.selectedText(), QString("73"));
    view.setHex(true);
    QCOMPARE(view.selectedText(), QString("49"));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);  // no triple click
    drag(area, placeOf(view, 0, 1), placeOf(view, 0, 4));
    QCOMPARE(view.selectedText(), QString("8 4"));
    view.setHex(false);
    QVERIFY(!view.hasSelection());
}

void CompactViewTest::switchingStaysOnTheLineInSight()
{
    CompactView view(nullptr);
    view.resize(200, 80);
    view.show();
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QString::number(i) + " 200 ";
    fill(view, lines);
    view.verticalScrollBar()->setValue(40);
    view.setHex(true);
    QCOMPARE(view.verticalScrollBar()->value(), 40);
    QCOMPARE(view.lines().line(40), QString("28 C8 "));
    view.setHex(false);
    QCOMPARE(view.verticalScrollBar()->value(), 40);
}

// Chosen in the context menu, the form is kept in the configuration folder
// and a window opened later shows it.
void CompactViewTest::theChosenFormSurvivesARestart()
{
    const auto choose = [](CompactView& view) {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (action->text() == "&Hexadecimal")  // the tests' locale is English
                    action->trigger();
            menu->close();
        });
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
    };
    const QString kept = viewSettingsFile();
    auto form = freshWindow();
    QVERIFY(!form->MemoBinIn->hex());  // decimal until chosen
    choose(*form->MemoBinIn);
    QVERIFY(form->MemoBinIn->hex());
    QVERIFY(QFile::exists(kept));
    form.reset();
    form = freshWindow();
    QVERIFY(form->MemoBinIn->hex());
    receive(*form, {72, 73, 13, 10});
    QCOMPARE(form->MemoBinIn->toPlainText(), QString("48 49 0D 0A "));
    choose(*form->MemoBinIn);
    QVERIFY(!form->MemoBinIn->hex());
    form.reset();
    form = freshWindow();
    QVERIFY(!form->MemoBinIn->hex());
}

// A hex row needs no shaping either: its glyphs are looked up once, as the
// decimal digits' are, and anything else falls back to shaped text.
void CompactViewTest::hexRowsAreDrawnFromTheGlyphs()
{
    const QFont font = CompactView(nullptr).font();
    std::array<int, 128> advances{};
    for (int c = 0; c < 128; ++c)
        advances[c] = QFontMetrics(font).horizontalAdvance(QChar(c));
    DigitGlyphs glyphs;
    glyphs.setFont(font, advances);
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVERIFY(glyphs.draw(painter, QPointF(2, 20), u"0123456789 ABCDEF "));
    QVERIFY(!glyphs.draw(painter, QPointF(2, 20), u"0x1F"));
    QVERIFY(!glyphs.draw(painter, QPointF(2, 20), u"0d"));
    painter.end();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(drawn);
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
    QTest::newRow("a line dragged over") << false;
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
        drag(view.viewport(), QPoint(0, 2), QPoint(view.viewport()->width() - 1, 2));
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
