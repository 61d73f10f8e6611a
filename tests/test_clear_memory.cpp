// SPDX-License-Identifier: GPL-3.0-or-later
// Clear gives the memory a flood took back to the system, whatever the
// person did with the views meanwhile. The bytes come from memory, so that
// nothing but the window holds the heap.
#include "Telmur_trm5.h"
#include "text_view.h"

#include <QApplication>
#include <QTest>
#include <malloc.h>

namespace feed {
extern QByteArray pending;
extern qsizetype next;
}  // namespace feed

namespace {

constexpr qsizetype floodSize = 48 * 1024 * 1024;
constexpr qsizetype tickSize = 1024 * 1024;

// What the heap holds from the system, in use or free.
qsizetype heapBytes() { return static_cast<qsizetype>(mallinfo2().arena); }

void flood(TForm1& form, qsizetype floodSize)
{
    const QByteArray line("The quick brown fox jumps over the lazy dog 0123456789\r\n");
    const QByteArray tick = line.repeated(tickSize / line.size());
    for (qsizetype sent = 0; sent < floodSize; sent += tick.size()) {
        feed::pending = tick;
        feed::next = 0;
        form.Timer1Timer();
        QApplication::processEvents();
    }
}

}  // namespace

class ClearMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void clearGivesTheFloodBackAfterTyping();
};

// The person types into the flood's first line (the program's first edit,
// so whatever an edit makes once is made then) and clears: the heap goes
// back to about its size before the flood.
void ClearMemoryTest::clearGivesTheFloodBackAfterTyping()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->OpenClick();
    const qsizetype before = heapBytes();
    if (before == 0)
        QSKIP("the heap is not glibc's here (a sanitizer's allocator)");

    flood(*form, floodSize);
    const qsizetype fed = heapBytes();
    form->MemoTextIn->setFocus();
    QTest::keyClick(form->MemoTextIn, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form->MemoTextIn, 'x');
    QCOMPARE(form->MemoTextIn->lines().line(0).first(2), u"xT");
    form->ClearClick();
    QApplication::processEvents();
    const qsizetype typed = heapBytes();
    qInfo("heap: %lld MB fed, %lld MB after Clear, %lld MB before", fed >> 20, typed >> 20, before >> 20);
    QVERIFY2(typed - before < (fed - before) / 4, "Clear kept the flood's memory after typing");
}

QTEST_MAIN(ClearMemoryTest)
#include "test_clear_memory.moc"
