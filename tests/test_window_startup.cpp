#include "compact_view.h"
#include "text_view.h"
#include "selector_box.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class WindowStartupTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheDefaultSelectorsAndNothingPolled();
    void startsWithNoEntryPickedForBitsAndStop();
    void placesControlsAsDesigned_data();
    void placesControlsAsDesigned();
    void labelsLieBeneathAndTabOrderFollowsTheDesign();
    void focusStartsInThePortSelector();
    void memosBehaveAsDesigned();
    void typingIntoASelectorLeavesNoEntrySelected();
    void clearEmptiesTheFourMemosAndKeepsTheTypedNumber();
};

void WindowStartupTest::startsWithTheDefaultSelectorsAndNothingPolled()
{
    auto form = freshWindow();
    QCOMPARE(form->windowTitle(), QString("TELMUR - TERMINAL  7 Bits, Parity: N, 2 Stop- Bits "));
    QCOMPARE(form->ComSel->text(), QString("2"));
    QCOMPARE(form->BaudSel->text(), QString("1200"));
    QCOMPARE(form->ParitySel->text(), QString("N"));
    QCOMPARE(form->BitsSel->text(), QString("7 "));
    QCOMPARE(form->StopSel->text(), QString("2"));
    QCOMPARE(form->PufferSel->text(), QString("10 "));
    QCOMPARE(form->Success->text(), QString::fromUtf8("nicht geöffnet"));
    for (QCheckBox* box : {form->DTRsel, form->RTSsel, form->TXDsel, form->CTSin, form->DSRin,
                           form->RIin, form->DCDin})
        QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    QCOMPARE(ComNumber, 2);
    QCOMPARE(ByteEntry, 0);
    QVERIFY(!form->Timer1->isActive());
    QCOMPARE(form->Timer1->interval(), 100);
    QVERIFY(fake::library().calls.isEmpty());
}

void WindowStartupTest::startsWithNoEntryPickedForBitsAndStop()
{
    auto form = freshWindow();
    QCOMPARE(form->ComSel->selectedEntry(), 1);
    QCOMPARE(form->BaudSel->selectedEntry(), 2);
    QCOMPARE(form->ParitySel->selectedEntry(), 0);
    QCOMPARE(form->PufferSel->selectedEntry(), 1);
    QCOMPARE(form->BitsSel->selectedEntry(), -1);
    QCOMPARE(form->StopSel->selectedEntry(), -1);
    QCOMPARE(form->BaudSel->count(), 9);
    QCOMPARE(form->BitsSel->itemText(3), QString("8 "));
}

void WindowStartupTest::placesControlsAsDesigned_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("ComSel") << "ComSel" << QRect(64, 16, 57, 21);
    QTest::newRow("Open") << "Open" << QRect(16, 216, 89, 25);
    QTest::newRow("MemoBinOut") << "MemoBinOut" << QRect(136, 40, 73, 89);
    QTest::newRow("MemoTextOut") << "MemoTextOut" << QRect(128, 168, 193, 169);
    QTest::newRow("MemoBinIn") << "MemoBinIn" << QRect(344, 8, 401, 65);
    QTest::newRow("MemoTextIn") << "MemoTextIn" << QRect(344, 80, 401, 313);
    QTest::newRow("Clear") << "Clear" << QRect(208, 344, 113, 33);
    QTest::newRow("DCDin") << "DCDin" << QRect(176, 400, 49, 17);
    QTest::newRow("Button3") << "Button3" << QRect(216, 40, 81, 25);
}

void WindowStartupTest::placesControlsAsDesigned()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    auto form = freshWindow();
    const std::map<QString, QWidget*> controls = {
        {"ComSel", form->ComSel},         {"Open", form->Open},
        {"MemoBinOut", form->MemoBinOut}, {"MemoTextOut", form->MemoTextOut},
        {"MemoBinIn", form->MemoBinIn},   {"MemoTextIn", form->MemoTextIn},
        {"Clear", form->Clear},           {"DCDin", form->DCDin},
        {"Button3", form->Button3}};
    QCOMPARE(controls.at(control)->geometry(), geometry);
}

void WindowStartupTest::labelsLieBeneathAndTabOrderFollowsTheDesign()
{
    auto form = freshWindow();
    const QObjectList children = form->children();
    const auto firstNonLabel = std::find_if(children.begin(), children.end(), [](QObject* o) {
        return o->isWidgetType() && !qobject_cast<QLabel*>(o);
    });
    QVERIFY(std::all_of(firstNonLabel, children.end(),
                        [](QObject* o) { return !qobject_cast<QLabel*>(o); }));
    QCOMPARE(form->Label8->font().pixelSize(), 13);
    QVERIFY(form->Label8->font().bold());
    QCOMPARE(form->Label1->pos(), QPoint(16, 16));
    QCOMPARE(form->Success->pos(), QPoint(40, 256));

    const QList<QWidget*> order = {
        form->ComSel,     form->BaudSel,     form->ParitySel, form->BitsSel,    form->StopSel,
        form->PufferSel,  form->Open,        form->DTRsel,    form->RTSsel,     form->TXDsel,
        form->MemoBinOut, form->MemoTextOut, form->MemoBinIn, form->MemoTextIn, form->Clear,
        form->CTSin,      form->DSRin,       form->RIin,      form->DCDin,      form->Close,
        form->Button2,    form->Button3};
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto holdsFocus = [](QWidget* control) {
        QWidget* focused = QApplication::focusWidget();
        return focused == control || control->isAncestorOf(focused);
    };
    QVERIFY(holdsFocus(order.first()));
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(holdsFocus(order[i]), qPrintable(QString("step %1").arg(i)));
    }
}

void WindowStartupTest::focusStartsInThePortSelector()
{
    auto form = freshWindow();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->ComSel);
    QCOMPARE(form->frameGeometry().size(), QSize(763, 493));
}

void WindowStartupTest::memosBehaveAsDesigned()
{
    auto form = freshWindow();
    for (QPlainTextEdit* memo : {form->MemoBinOut, form->MemoTextOut}) {
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(memo->tabChangesFocus());
        QVERIFY(!memo->isReadOnly());
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    QCOMPARE(form->MemoTextIn->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->MemoBinIn->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form->MemoBinOut->font().pixelSize(), 11);
    QVERIFY(form->MemoBinOut->font().bold());
    QVERIFY(!form->MemoBinIn->font().bold());
    QVERIFY(form->MemoTextIn->font().bold());
}

void WindowStartupTest::typingIntoASelectorLeavesNoEntrySelected()
{
    auto form = freshWindow();
    form->show();
    QTest::keyClicks(form->BaudSel->lineEdit(), "0");
    QCOMPARE(form->BaudSel->text(), QString("12000"));
    QCOMPARE(form->BaudSel->selectedEntry(), -1);
    QTest::keyClick(form->BaudSel->lineEdit(), Qt::Key_Return);
    QCOMPARE(form->BaudSel->count(), 9);
    QCOMPARE(form->BaudSel->text(), QString("12000"));

    form->StopSel->setCurrentIndex(1);  // as when picked from the list
    emit form->StopSel->activated(1);
    QCOMPARE(form->StopSel->selectedEntry(), 1);
    QCOMPARE(form->StopSel->text(), QString("1"));
}

void WindowStartupTest::clearEmptiesTheFourMemosAndKeepsTheTypedNumber()
{
    auto form = freshWindow();
    form->MemoBinOut->setPlainText("12");
    form->MemoTextOut->setPlainText("abc");
    form->MemoTextIn->setPlainText("x\ny");
    form->MemoBinIn->lines().writeLine(0, "65 ");
    form->MemoBinIn->lines().addEmptyLine();
    BinLine = 1;
    TextLine = 1;
    ByteEntry = 12;
    form->ClearClick();
    QVERIFY(form->MemoBinOut->toPlainText().isEmpty());
    QVERIFY(form->MemoTextOut->toPlainText().isEmpty());
    QVERIFY(form->MemoTextIn->toPlainText().isEmpty());
    QVERIFY(form->MemoBinIn->toPlainText().isEmpty());
    QCOMPARE(BinLine, 0);
    QCOMPARE(TextLine, 0);
    QCOMPARE(ByteEntry, 12);
    QVERIFY(fake::library().calls.isEmpty());
}

QTEST_MAIN(WindowStartupTest)
#include "test_window_startup.moc"
