// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a file from the window: the sending memos' entries and drops,
// the question, then the progress beside the window.
#include "Telmur_trm5.h"

#include "TRMCOMdec.h"
#include "busy_cursor.h"
#include "file_send.h"
#include "file_send_dialogs.h"
#include "memo.h"
#include "number_reader.h"
#include "selector_box.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

// Lets the two sending memos start a file send: each gets a menu entry and a drop handler, and
// both lead to sendFile. There the file is surveyed, the user confirms the pauses, and a FileSend
// is started whose progress dialog leaves the window usable. Whether a send may start is decided
// in one place, whyNoFileCanBeSent, which is asked when the menu is filled, on a drop, and in
// sendFile both before the survey and after the question. The memos are read-only from just before
// the start until the ended signal.
struct Offer {
    QString entry;
    QString tip;
};

Offer offerFor(SendSource::Kind kind)
{
    if (kind == SendSource::Kind::Numbers)
        return {QCoreApplication::translate("FileSend", "Send &Numbers from File…"),
                QCoreApplication::translate("FileSend",
                                            "Sends each number (0 to 255) of a text file as one byte")};
    return {QCoreApplication::translate("FileSend", "Send &File…"),
            QCoreApplication::translate("FileSend", "Sends the bytes of a file as they are stored")};
}

// Drops the menu's mnemonic mark and ellipsis, so "Send &File…" becomes "Send File" as a dialog
// title.
QString titleOf(SendSource::Kind kind) { return offerFor(kind).entry.remove(u'&').remove(u'…'); }

}  // namespace

void TForm1::offerFileSending()
{
    const std::pair<QPlainTextEdit*, SendSource::Kind> offers[] = {{MemoTextOut, SendSource::Kind::AsStored},
                                                                   {MemoBinOut, SendSource::Kind::Numbers}};
    for (const auto& [widget, offered] : offers) {
        // A named copy: clang 14 does not let a lambda capture a structured binding.
        const SendSource::Kind kind = offered;
        // The cast is unchecked: both widgets in the table must really be Memo objects.
        auto* memo = static_cast<Memo*>(widget);
        memo->setMoreEntries([this, kind](QMenu& menu) {
            // QMenu hides the tool tips of its actions by default, and the disabled entry needs
            // its tip to say why.
            menu.setToolTipsVisible(true);
            const Offer offer = offerFor(kind);
            QAction* entry = menu.addAction(offer.entry, this, [this, kind] { chooseFileToSend(kind); });
            const QString whyNot = whyNoFileCanBeSent();
            entry->setEnabled(whyNot.isEmpty());
            entry->setToolTip(whyNot.isEmpty() ? offer.tip : whyNot);
        });
        memo->setFileDrop([this] { return whyNoFileCanBeSent().isEmpty(); },
                          [this, kind](const QString& path) { sendFile(kind, path); });
    }
}

// An empty text means a file can be sent. A running send is reported before a closed port.
QString TForm1::whyNoFileCanBeSent() const
{
    if (sendingFile())
        return tr("A file is being sent already.");
    if (COMINFO(nullptr, 0) != 1)
        return tr("No port is open: open one with Open first.");
    return {};
}

// A send that has ended may still be held in fileSend_, so the pointer alone does not tell; the
// outcome has to be Running too.
bool TForm1::sendingFile() const { return fileSend_ && fileSend_->outcome() == FileSend::Outcome::Running; }

void TForm1::cancelFileSend()
{
    if (sendingFile())
        fileSend_->cancel();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    cancelFileSend();
    QWidget::closeEvent(event);
}

// As the mode string has it: start bit, data bits, a parity bit unless N,
// and the stop bits.
LineFrame TForm1::lineFrame() const
{
    int dataBits = readLeadingNumber(BitsSel->text());
    // A missing or odd entry falls back to 8: "7" stays 7, "9" becomes 8.
    if (dataBits < 5 || dataBits > 8)
        dataBits = 8;
    const QString parity = ParitySel->text().trimmed().toUpper();
    const QString stop = StopSel->text().trimmed();
    // Both decimal marks are accepted. Whatever is neither 1.5 nor 2 counts as one stop bit.
    const double stopBits = stop.startsWith(QStringLiteral("1.5")) || stop.startsWith(QStringLiteral("1,5"))
                                ? 1.5
                            : readLeadingNumber(stop) == 2 ? 2.0
                                                           : 1.0;
    // The leading 1 is the start bit: 8, N, 1 gives 1 + 8 + 0 + 1 = 10 bits a byte, and 7, E, 2
    // gives 1 + 7 + 1 + 2 = 11. The floor of 1 baud keeps the send rate above zero.
    return {std::max(readLeadingNumber(BaudSel->text()), 1),
            1 + dataBits + (parity.isEmpty() || parity.startsWith(u'N') ? 0 : 1) + stopBits};
}

void TForm1::chooseFileToSend(SendSource::Kind kind)
{
    const QString path = QFileDialog::getOpenFileName(this, titleOf(kind), QString(),
                                                      kind == SendSource::Kind::Numbers
                                                          ? tr("All files (*);;Text files (*.txt *.csv)")
                                                          : tr("All files (*)"));
    if (!path.isEmpty())
        sendFile(kind, path);
}

void TForm1::sendFile(SendSource::Kind kind, const QString& path)
{
    if (!whyNoFileCanBeSent().isEmpty())
        return;
    auto source = std::make_unique<SendSource>(kind, path);
    QString why;
    bool readable = false;
    {
        // The inner block ends busy's life before the warning or the question opens.
        BusyCursor busy;
        readable = source->survey(why);
    }
    if (!readable) {
        QMessageBox::warning(this, titleOf(kind), why);
        return;
    }
    const LineFrame frame = lineFrame();
    // The dialog keeps a reference to the source, so the source is handed to FileSend only after
    // exec has returned.
    SendQuestion question(*source, frame, this);
    // The port may have closed while the question was open.
    if (question.exec() != QDialog::Accepted || !whyNoFileCanBeSent().isEmpty())
        return;
    auto* progress = new SendProgress(this);
    // The third argument is the line's rate in bytes per second: 1200 baud at 10 bits a byte gives
    // 120.
    auto* send = new FileSend(std::move(source), question.pauses(), frame.baud / frame.bitsPerByte, progress);
    progress->follow(*send);
    fileSend_ = send;
    // Connected, and the memos held, before start: were the send to end at once, a later hold
    // would not be released again.
    connect(send, &FileSend::ended, this, [this] { holdSendingMemos(false); });
    holdSendingMemos(true);
    progress->placeBeside(*this);
    progress->show();
    send->start();
}

void TForm1::holdSendingMemos(bool held)
{
    MemoBinOut->setReadOnly(held);
    MemoTextOut->setReadOnly(held);
    Button3->setEnabled(!held);
}
