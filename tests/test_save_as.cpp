// SPDX-License-Identifier: GPL-3.0-or-later
// "Speichern unter…": the receive views' text saved as they show it.
#include "compact_view.h"
#include "save_as_action.h"
#include "save_through_menu.h"
#include "text_view.h"
#include "window_fixture.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Checks that saved receive text reaches the disk byte for byte as the views show it. The first
// two tests call saveViewText directly, with text or a path of their own. The other two fill a
// window's views from the fake library through Timer1Timer, then save through the context menu and
// read the file back. Their files are named after the data row, so a check that waits for a file
// cannot be satisfied by an earlier row's.
class SaveAsTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheCodePageTheViewsShow_data();
    void writesTheCodePageTheViewsShow();
    void aFileThatCannotBeWrittenIsSaidAndNothingIsLeft();
    void bothReceiveViewsOfferIt_data();
    void bothReceiveViewsOfferIt();
    void aLongHistoryIsSavedAPieceAtATime_data();
    void aLongHistoryIsSavedAPieceAtATime();

private:
    // Qt Test runs the slots on one object, so the tests share this directory; it is removed with
    // the object.
    QTemporaryDir dir_;
};

void SaveAsTest::writesTheCodePageTheViewsShow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    // The literal is split after \xdf because a hex escape swallows the hex digits behind it, and
    // the e would join it.
    QTest::newRow("Windows-1252 letters") << QString::fromUtf8("Grüße € ÿ")
                                          << QByteArray("Gr\xfc\xdf"
                                                        "e \x80 \xff");
    // U+2400 plus a control code is that code's picture, so U+240D becomes 13; U+2421 stands
    // apart, for 127.
    QTest::newRow("control pictures as their codes")
        << QString::fromUtf8("HI\u240d\u241b\u2421\u2401") << QByteArray("HI\r\x1b\x7f\x01");
    QTest::newRow("a character the code page lacks") << QString::fromUtf8("a\u2603b") << QByteArray("a?b");
    QTest::newRow("line breaks as the view has them")
        << QString("72 73 13 \n10 ") << QByteArray("72 73 13 \n10 ");
}

void SaveAsTest::writesTheCodePageTheViewsShow()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The rows reuse one file, so saving must replace it: 6 bytes of control codes follow a row of
    // 9.
    const QString path = dir_.filePath("saved.txt");
    QString why;
    QVERIFY2(saveViewText(path, text, why), qPrintable(why));
    QCOMPARE(contentsOf(path), bytes);
}

void SaveAsTest::aFileThatCannotBeWrittenIsSaidAndNothingIsLeft()
{
    const QString path = dir_.filePath("missing/saved.txt");
    QString why;
    QVERIFY(!saveViewText(path, "text", why));
    // The fixed wording after the path has 34 characters, so passing path plus 36 takes a reason
    // of at least three.
    QVERIFY2(why.startsWith(path + " konnte nicht gespeichert werden: ") && why.size() > path.size() + 36,
             qPrintable(why));
    // Saving must not create the missing directory either.
    QVERIFY(!QFile::exists(dir_.filePath("missing")));
}

void SaveAsTest::bothReceiveViewsOfferIt_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("saved");
    // 72 73 13 10 and 65 received: the views' lines as the poll made them.
    QTest::newRow("decimal view") << true << false << QByteArray("72 73 13 10 65 ");
    QTest::newRow("decimal view in hex") << true << true << QByteArray("48 49 0D 0A 41 ");
    QTest::newRow("text view") << false << false << QByteArray("HI\r\nA");
}

void SaveAsTest::bothReceiveViewsOfferIt()
{
    QFETCH(bool, decimal);
    QFETCH(bool, hex);
    QFETCH(QByteArray, saved);
    auto form = freshWindow();
    form->show();
    // Set before the poll, so that the bytes are already shown in hex when they arrive: 72 as 48.
    form->MemoBinIn->setHex(hex);
    fake::library().received = {72, 73, 13, 10, 65};
    form->Timer1Timer();
    const QString path = dir_.filePath(QString(QTest::currentDataTag()) + ".txt");
    QWidget* target = decimal ? form->MemoBinIn->viewport() : form->MemoTextIn->viewport();
    saveThroughContextMenu(target, path);
    // Retries while events run, so the file need not be complete when the menu helper returns.
    QTRY_COMPARE(contentsOf(path), saved);
}

namespace {

// A figure of the process's memory from Linux's own count, in KiB: VmRSS
// now, VmHWM the most since the count was last reset.
qint64 memoryKiB(const QByteArray& figure)
{
    // A line such as "VmRSS:   1234 kB" loses its label, is trimmed and yields 1234. Without the
    // file or the figure the result is -1.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(figure + ':'))
            return line.mid(figure.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool resetPeakMemory()
{
    // Writing 5 here sets VmHWM back to the present VmRSS, so that a later reading leaves out the
    // peak of filling the views.
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace

void SaveAsTest::aLongHistoryIsSavedAPieceAtATime_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::newRow("decimal view") << true;
    QTest::newRow("text view") << false;
}

// Saving 8 MiB received: as one text, the decimal view's 29 million
// characters would take some 90 MB beside the views; written a piece at a
// time, the file is the same and the memory stays.
void SaveAsTest::aLongHistoryIsSavedAPieceAtATime()
{
    QFETCH(bool, decimal);
    auto form = freshWindow();
    form->show();
    fake::library().logPolling = false;
    // The fixed seed gives the same bytes on every run; 32 ticks of 256 KiB make the 8 MiB.
    QRandomGenerator random(7);
    for (int tick = 0; tick < 32; ++tick) {
        for (int i = 0; i < 256 * 1024; ++i)
            fake::library().received.push_back(static_cast<int>(random.bounded(256)));
        form->Timer1Timer();
    }
    ReceiveView* view = decimal ? static_cast<ReceiveView*>(form->MemoBinIn) : form->MemoTextIn;
    const QString path = dir_.filePath(QString("long %1.txt").arg(QTest::currentDataTag()));
    // Measured once the views are full, so that their own memory does not count as the saving's.
    const qint64 before = memoryKiB("VmRSS");
    if (before < 0 || !resetPeakMemory())
        QSKIP("this system does not count the process's peak memory");
    saveThroughContextMenu(view->viewport(), path);
    QTRY_VERIFY(QFile::exists(path));
    // Must be read before the next check, whose toPlainText() builds the whole text in memory and
    // would raise the peak.
    const qint64 grown = memoryKiB("VmHWM") - before;
    // The sizes can be compared because one character is saved as one byte.
    QCOMPARE(QFileInfo(path).size(), view->toPlainText().size());
#ifndef __SANITIZE_ADDRESS__  // which keeps freed memory aside for a while, so the peak says nothing
    QVERIFY2(grown < 12 * 1024, qPrintable(QString("saving took %1 KiB more").arg(grown)));
#else
    Q_UNUSED(grown);
#endif
}

QTEST_MAIN(SaveAsTest)
#include "test_save_as.moc"
