// SPDX-License-Identifier: GPL-3.0-or-later
// The port selector's tool tip and context menu over the recording fake: it
// shows the library's word on the selected COM number and hands the
// person's choice back.
#include "selector_input.h"
#include "window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <cstring>
#include <QTimer>
#include <QToolTip>
#include <QMessageBox>

namespace {

// The library's outcome for COM2, and the window's German for it.
ComOutcome remembered(bool isPresent)
{
    ComOutcome meaning = fake::outcome(COM_MEANS, 2, "/dev/ttyUSB0");
    std::strcpy(meaning.description, "FTDI FT232R USB UART, A1B2C3");
    meaning.source = COM_SOURCE_REMEMBERED;
    // The flag is the only difference between the two outcomes, so "vorhanden" or "nicht
    // vorhanden" in the tool tip rests on it alone.
    meaning.flags = isPresent ? COM_PRESENT : 0;
    return meaning;
}
// The window's full text for remembered(true): the device on the first line, where the number
// comes from on the second.
const std::string present =
    "COM2 = /dev/ttyUSB0 (FTDI FT232R USB UART, A1B2C3), vorhanden\nfür dieses Gerät gemerkt";

// The text must match exactly, and submenus are not searched. Returns null when there is no such
// entry.
QAction* actionNamed(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

// Each test makes its window first, then sets the fake library's answers, and only then types a
// number or opens the menu, which is when the window asks for them.
class ComSelectorTest : public QObject {
    Q_OBJECT
private slots:
    void toolTipTellsWhatTheTypedNumberMeans();
    void toolTipFollowsPortsComingAndGoing();
    void toolTipKeepsTheNumbersFileWhole();
    void menuGivesThePickedPortTheNumberOrFreesIt();
    void choiceIsSaidAtOnceUnlessKept_data();
    void choiceIsSaidAtOnceUnlessKept();
    void menuOpensOnRightClick();
};

void ComSelectorTest::toolTipTellsWhatTheTypedNumberMeans()
{
    auto form = freshWindow();
    // Answers are filed by question: COM_ABOUT_COM0 plus the number, so this one is for COM2.
    fake::library().outcomes[COM_ABOUT_COM0 + 2] = remembered(true);
    typeInto(form->ComSel, "2");
    QCOMPARE(form->ComSel->toolTip(), QString::fromStdString(present));
    typeInto(form->ComSel, "9");  // read as Open reads it: 9 is COM1
    QCOMPARE(form->ComSel->toolTip(),
             QString("COM1: kein eigenes Gerät.\nKeine serielle Schnittstelle ist vorhanden: Stecken Sie den "
                     "Adapter ein oder starten Sie mit --port 1=GERÄT."));
    // Typing a number and reading its tool tip must not open or assign anything; apart from the
    // polling, the library records no call.
    QVERIFY(fake::callsWithoutPolling().isEmpty());
}

void ComSelectorTest::toolTipFollowsPortsComingAndGoing()
{
    auto form = freshWindow();
    fake::library().outcomes[COM_ABOUT_COM0 + 2] = remembered(true);
    typeInto(form->ComSel, "2");
    fake::library().outcomes[COM_ABOUT_COM0 + 2] = remembered(false);
    // The number is not typed again. The raised count is what tells the window to ask anew, which
    // it does in its own time, hence the QTRY below.
    ++fake::library().portChanges;
    QTRY_VERIFY(
        form->ComSel->toolTip().startsWith("COM2 = /dev/ttyUSB0 (FTDI FT232R USB UART, A1B2C3), nicht "
                                           "vorhanden\n"));
}

void ComSelectorTest::menuGivesThePickedPortTheNumberOrFreesIt()
{
    auto form = freshWindow();
    // Fields parted by tabs: COM number, device, stable path, description. An empty first field
    // means that the port has no number, so here one port has COM3, one is free and one holds the
    // selected COM2.
    fake::library().ports = "3\t/dev/ttyUSB0\t/dev/serial/by-id/usb-FTDI\tFTDI FT232R USB UART, A1B2C3\n"
                            "\t/dev/ttyUSB1\t\tProlific PL2303\n"
                            "2\t/dev/ttyS1\t\tbuilt-in serial port\n";
    typeInto(form->ComSel, "2");
    const std::unique_ptr<QMenu> menu = form->comSelMenu();

    // A port that has another number shows it in brackets. The port of the selected number is
    // ticked instead, and its description appears in German.
    QAction* numbered = actionNamed(*menu, "/dev/ttyUSB0  FTDI FT232R USB UART, A1B2C3  (COM3)");
    QAction* free = actionNamed(*menu, "/dev/ttyUSB1  Prolific PL2303");
    QAction* current = actionNamed(*menu, "/dev/ttyS1  eingebaute serielle Schnittstelle");
    QVERIFY(numbered && free && current);
    QVERIFY(current->isChecked() && !numbered->isChecked() && !free->isChecked());
    // A text field's own menu stays on offer, in German as Qt's catalogue has it.
    const QList<QAction*> actions = menu->actions();
    // Qt marks the shortcut letter with an ampersand, which may stand inside the word, so it is
    // removed before searching.
    QVERIFY(std::any_of(actions.begin(), actions.end(),
                        [](QAction* a) { return a->text().remove(u'&').contains("Einfügen"); }));

    free->trigger();
    actionNamed(*menu, "COM2 freigeben")->trigger();
    // Freeing a number is the same call with an empty device.
    QCOMPARE(fake::library().calls, (QStringList{"ASSIGNCOM(2,/dev/ttyUSB1)", "ASSIGNCOM(2,)"}));
}

void ComSelectorTest::choiceIsSaidAtOnceUnlessKept_data()
{
    QTest::addColumn<QString>("entry");  // picked in the menu
    QTest::addColumn<int>("assigned");   // ASSIGNCOM's result
    QTest::addColumn<int>("kept");       // 1 where the numbers are kept, 0 where not
    QTest::addColumn<QString>("said");   // at once, in a message of its own; empty for none

    const QString port = "/dev/ttyUSB1  Prolific PL2303";
    // The first number is what ASSIGNCOM returns: 1 for kept, 2 for this run only, 0 for nothing
    // assigned. Only 1 passes without a message.
    QTest::newRow("kept") << port << 1 << 1 << "";
    QTest::newRow("this run only") << port << 2 << 0 << "COM2 = /dev/ttyUSB1 gilt nur für diesen Lauf.";
    QTest::newRow("freed for this run only")
        << "COM2 freigeben" << 2 << 0 << "COM2 ist nur für diesen Lauf freigegeben.";
    QTest::newRow("device gone meanwhile")
        << port << 0 << 1 << "/dev/ttyUSB1 ist nicht mehr vorhanden; COM2 bleibt, wie es war.";
}

void ComSelectorTest::choiceIsSaidAtOnceUnlessKept()
{
    QFETCH(QString, entry);
    QFETCH(int, assigned);
    QFETCH(int, kept);
    QFETCH(QString, said);
    auto form = freshWindow();
    // The German sentence for the outcome built below: the path comes from its device, "benannte
    // Pipe" from COM_FILE_FIFO.
    const std::string why =
        "COM-Nummern können nicht aufbewahrt werden: ~/.config/telmur-terminal/ports.conf "
        "ist eine benannte Pipe, keine Datei. Jetzt vergebene Nummern gelten nur für "
        "diesen Lauf; schieben Sie es beiseite, dann werden sie dort in einer neuen Datei "
        "aufbewahrt.";
    fake::library().ports = "\t/dev/ttyUSB1\t\tProlific PL2303\n";
    fake::library().outcomes[COM_ABOUT_COM0 + 2] = remembered(true);
    if (!kept) {
        fake::library().keeping =
            fake::outcome(COM_NUMBERS_NOT_KEPT, -1, "~/.config/telmur-terminal/ports.conf");
        fake::library().keeping.cause = COM_FILE_NOT_REGULAR;
        fake::library().keeping.field = COM_FILE_FIFO;
    }
    // All answers are in place before the number is typed, as the tool tip is compared straight
    // after.
    fake::library().assignResult = assigned;
    typeInto(form->ComSel, "2");
    // Said before a number is given, not only after.
    QCOMPARE(form->ComSel->toolTip(), QString::fromStdString(kept ? present : present + "\n" + why));

    const std::unique_ptr<QMenu> menu = form->comSelMenu();
    actionNamed(*menu, entry)->trigger();
    QVERIFY(fake::library().calls.last().startsWith("ASSIGNCOM(2,"));
    // The box is looked for after trigger() has returned, so it has to be a child of the window
    // that does not wait for its answer; one that did would hang the test here.
    const QList<QMessageBox*> boxes = form->findChildren<QMessageBox*>();
    QCOMPARE(boxes.size(), said.isEmpty() ? 0 : 1);
    if (said.isEmpty())
        return;
    QCOMPARE(boxes.first()->text(), said);
    // The smaller text gives the reason when numbers cannot be kept. When the device has merely
    // gone, it says what COM2 still means.
    QCOMPARE(boxes.first()->informativeText(), QString::fromStdString(kept ? present : why));
}

// The file that cannot keep the numbers is named in one piece, blanks and
// all, wherever the tool tip's lines break.
void ComSelectorTest::toolTipKeepsTheNumbersFileWhole()
{
    auto form = freshWindow();
    const QString path =
        "/home/Jörg Müller/Eigene Dateien/alte Einstellungen/.config/telmur-terminal/ports.conf";
    fake::library().outcomes[COM_ABOUT_COM0 + 2] = remembered(true);
    fake::library().keeping = fake::outcome(COM_NUMBERS_NOT_KEPT, -1, path.toUtf8().constData());
    fake::library().keeping.cause = COM_FILE_NOT_REGULAR;
    fake::library().keeping.field = COM_FILE_FIFO;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    typeInto(form->ComSel, "2");
    // The property holds the text as composed; the line breaks are checked below, on the tip as
    // shown.
    QVERIFY(form->ComSel->toolTip().contains(path));

    // The event is sent straight to the selector, so the test needs neither a real mouse nor the
    // delay before a tip appears.
    QHelpEvent hover(QEvent::ToolTip, form->ComSel->rect().center(),
                     form->ComSel->mapToGlobal(form->ComSel->rect().center()));
    QApplication::sendEvent(form->ComSel, &hover);
    const QString shown = QToolTip::text();
    QVERIFY2(shown.contains("<br>"), qPrintable(shown));  // long enough to be broken
    // The shown tip is HTML, so the path is escaped before the search. Finding it in one piece
    // proves that no <br> fell on one of its blanks.
    QVERIFY2(shown.contains(path.toHtmlEscaped()), qPrintable(shown));
}

// The keyboard's menu key reaches the same menu through the window system;
// the end-to-end test under X presses it.
void ComSelectorTest::menuOpensOnRightClick()
{
    auto form = freshWindow();
    fake::library().ports = "\t/dev/ttyUSB1\t\tProlific PL2303\n";
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QString shown;
    // Set up before the click, because the open menu runs an event loop and sendEvent() returns
    // only once it is closed. The timer fires inside that loop, notes the entries and closes the
    // menu.
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                shown += action->text() + "|";
            menu->close();
        }
    });
    // The click goes to the text field inside the selector, which would otherwise show its own
    // menu.
    QLineEdit* text = form->ComSel->lineEdit();
    QContextMenuEvent click(QContextMenuEvent::Mouse, text->rect().center(),
                            text->mapToGlobal(text->rect().center()));
    QApplication::sendEvent(text, &click);
    // Nothing was typed, so COM2 is the number the window starts with. Only the first two entries
    // are compared; the text field's own follow them.
    QVERIFY2(shown.startsWith("COM2 =|/dev/ttyUSB1  Prolific PL2303|"), qPrintable(shown));
}

// Widgets, menus and tool tips need a full QApplication, which this main provides.
QTEST_MAIN(ComSelectorTest)
#include "test_com_selector.moc"
