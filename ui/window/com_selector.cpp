// SPDX-License-Identifier: GPL-3.0-or-later
// The port selector's word on its COM number: what that number means now,
// in the tool tip, and the context menu that gives it to a present port or
// frees it. Which device a number means is the library's business; the
// window only shows it and passes the person's choice on.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "number_reader.h"
#include "outcome_words.h"
#include "present_ports.h"
#include "readable_tool_tip.h"
#include "selector_box.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>

namespace {

// Open reads the selector the same way.
std::int32_t selectedComNumber(const SelectorBox* box) { return readLeadingNumber(box->text()) & 7; }

QString entryText(const ListedPort& port, int comNumber)
{
    QString text = port.device;
    if (!port.description.isEmpty())
        text += "  " + port.description;
    QStringList others;
    for (int n : port.comNumbers)
        if (n != comNumber)
            others << QStringLiteral("COM%1").arg(n);
    if (!others.isEmpty())
        text += "  (" + others.join(", ") + ")";
    return text;
}

// The paths a tool tip never breaks, blanks and all: the present devices',
// and the file that keeps the COM numbers, with where it leads.
QStringList unbrokenPaths()
{
    QStringList paths;
    for (const ListedPort& port : presentPorts())
        paths << port.device;
    ComOutcome keeping{};
    COMOUTCOME(COM_ABOUT_ASSIGNMENT, &keeping);
    for (const char* path : {keeping.device, keeping.fieldText})
        if (*path != '\0')
            paths << QString::fromUtf8(path);
    return paths;
}

}  // namespace

void TForm1::makeToolTipsReadable()
{
    auto* tips = new ReadableToolTips(this, unbrokenPaths);
    Success->installEventFilter(tips);
    ComSel->installEventFilter(tips);
}

void TForm1::showComMeaning()
{
    const std::int32_t comNumber = selectedComNumber(ComSel);
    ComOutcome told{};
    COMOUTCOME(COM_ABOUT_COM0 + comNumber, &told);
    QString meaning = OutcomeWords::comMeaning(told, presentPorts());
    // Worth knowing before a number is given, not only after.
    if (const QString why = numbersNotKeptWord(); !why.isEmpty())
        meaning += "\n" + why;
    if (ComSel->toolTip() == meaning)
        return;
    ComSel->setToolTip(meaning);
    // A tool tip on screen keeps its text unless shown again.
    if (QToolTip::isVisible() && ComSel->underMouse())
        QToolTip::showText(QCursor::pos(), readableToolTip(meaning, *ComSel, unbrokenPaths()), ComSel);
}

// A choice from the menu that did not take as asked, or will not last, is
// said at once: the person is looking at the menu, not at a tool tip.
void TForm1::showAssignment(std::int32_t comNumber, const QString& device, std::int32_t result)
{
    showComMeaning();
    if (result == 1)
        return;
    const QString com = QStringLiteral("COM%1").arg(comNumber);
    QString said;
    if (result == 2)
        said = device.isEmpty() ? tr("%1 is free for this run only.").arg(com)
                                : tr("%1 = %2 holds for this run only.").arg(com, device);
    else
        said = tr("%1 is no longer present; %2 stays as it was.").arg(device, com);
    auto* box = new QMessageBox(QMessageBox::Warning, com, said, QMessageBox::Ok, this);
    box->setInformativeText(result == 2 ? numbersNotKeptWord() : ComSel->toolTip());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1::watchPorts()
{
    const std::int32_t changes = PORTCHANGES();
    if (changes == seenPortChanges_)
        return;
    seenPortChanges_ = changes;
    showComMeaning();
}

std::unique_ptr<QMenu> TForm1::comSelMenu()
{
    const std::int32_t comNumber = selectedComNumber(ComSel);
    auto menu = std::make_unique<QMenu>(this);
    menu->addSection(QStringLiteral("COM%1 =").arg(comNumber));
    const QList<ListedPort> ports = presentPorts();
    for (const ListedPort& port : ports) {
        QAction* give = menu->addAction(entryText(port, comNumber));
        give->setCheckable(true);
        give->setChecked(port.comNumbers.contains(comNumber));
        connect(give, &QAction::triggered, this, [this, comNumber, device = port.device] {
            showAssignment(comNumber, device, ASSIGNCOM(comNumber, device.toUtf8().constData()));
        });
    }
    if (ports.isEmpty())
        menu->addAction(tr("No serial port is present"))->setEnabled(false);
    menu->addSeparator();
    connect(menu->addAction(tr("Free COM%1").arg(comNumber)), &QAction::triggered, this,
            [this, comNumber] { showAssignment(comNumber, QString(), ASSIGNCOM(comNumber, nullptr)); });
    // What a text field's menu always offers stays on offer.
    QMenu* editing = ComSel->lineEdit()->createStandardContextMenu();
    editing->setParent(menu.get(), editing->windowFlags());
    menu->addSeparator();
    menu->addActions(editing->actions());
    return menu;
}

void TForm1::ComSelContextMenu(const QPoint& at)
{
    const std::unique_ptr<QMenu> menu = comSelMenu();
    menu->exec(at);
}
