// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a file from the window, against the recording fake: the entries,
// the question, the blocks handed over, the pauses, the end and its count.
#include "file_send_dialogs.h"
#include "key_input.h"
#include "memo.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The menu a memo opens, looked at and closed again.
QStringList menuEntries(QPlainTextEdit* memo, QAction** last = nullptr)
{
    QStringList entries;
    // The memo's menu runs its own event loop inside the sendEvent below, so this timer is set
    // first and fires while the menu is open. Closing the menu is what lets sendEvent return, with
    // entries filled by then.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(menu->toolTipsVisible());
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text() + (action->isEnabled() ? "" : " (aus)");
            if (last) {
                // The menu's own actions need not outlive it, so the caller gets a copy. There is
                // one copy for all calls: each entry overwrites it, which leaves the last entry of
                // the menu, and a later call changes what an earlier pointer shows.
                static QAction copy;
                copy.setText(action->text());
                copy.setToolTip(action->toolTip());
                copy.setEnabled(action->isEnabled());
                *last = &copy;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memo->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo->viewport(), &event);
    return entries;
}

// Acts on the next modal dialog once it shows.
void whenModal(std::function<void(QWidget*)> act)
{
    // The call that opens the dialog does not return until the dialog is closed, so whenModal has
    // to be called before it. The timer then ticks inside the dialog's own event loop.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, so that one call answers one dialog even if act lets
            // further events through. The timer is deleted later because this is its own slot.
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

// Answers the question that comes before a send. Both pauses are set even when they are 0, since
// the dialog opens with the values of an earlier send.
void answerSend(int afterByteMs = 0, int afterLineMs = 0)
{
    whenModal([=](QWidget* dialog) {
        const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
        // The boxes are told apart by their order alone: the pause after a byte first, the pause
        // after a line second.
        QCOMPARE(boxes.size(), 2);
        boxes[0]->setValue(afterByteMs);
        boxes[1]->setValue(afterLineMs);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "&Senden")
                button->click();
    });
}

// The bytes of every SENDBYTES call, one list per call.
QList<QByteArray> blocksSent()
{
    QList<QByteArray> blocks;
    for (const QString& call : fake::library().calls) {
        // A call that failed is logged with "= -1" and handed nothing over, so it is no block.
        if (!call.startsWith("SENDBYTES(") || call.endsWith("= -1"))
            continue;
        QByteArray block;
        // "SENDBYTES(" is 10 characters long: "SENDBYTES(97 98)" leaves "97 98" once the closing
        // bracket is cut, and gives the block "ab".
        for (const QString& value : call.mid(10).chopped(1).split(u' ', Qt::SkipEmptyParts))
            block.append(static_cast<char>(value.toInt()));
        blocks << block;
    }
    return blocks;
}

// For the tests where only the bytes and their order count, not where one block ends and the next
// begins.
QByteArray allSent()
{
    QByteArray all;
    for (const QByteArray& block : blocksSent())
        all += block;
    return all;
}

// The line the window shows once a send is over, found by how it begins; empty as long as no such
// label is visible.
QString endText(TForm1& window)
{
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible()
            && (label->text().startsWith("fertig") || label->text().startsWith("abgebrochen")))
            return label->text();
    return {};
}

}  // namespace

// Each test, and each row of its data, runs between init and cleanup with a window of its own.
// What went out is read from the fake library's log of calls, what the user is told from labels
// and message boxes.
class FileSendTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void memoMenusAreGermanAndOfferTheFile();
    void theEntriesWaitForAnOpenPort();
    void aFileGoesOutAsStoredInBlocks();
    void pausesSplitTheBlocks_data();
    void pausesSplitTheBlocks();
    void numbersGoOutAsTheirBytes();
    void aBadNumberStopsTheSendBeforeTheFirstByte();
    void aFileThatCannotBeReadIsSaid();
    void bytesStillInTheDriverAreNotCountedAsSent();
    void aFailingDeviceEndsTheSendWithTheCount();
    void noKeyComesBetweenTheFilesBytes();
    void closeCancelsTheSendFirst();
    void closingTheWindowCancelsTheSendFirst();
    void aDroppedFileGoesOutAsItsEntrySends();
    void durationTextReadsAsAPersonSaysIt_data();
    void durationTextReadsAsAPersonSaysIt();

private:
    // Returns the path of a finished file: it is closed on leaving, so the contents are on disk
    // before a send reads them. A name used again replaces the earlier contents, as the folder is
    // shared by all tests.
    QString write(const QString& name, const QByteArray& contents)
    {
        QFile file(dir_.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        return file.fileName();
    }
    void openPort()
    {
        // The log is emptied after opening, so that the first call a test finds there belongs to
        // the send.
        window_->OpenClick();
        fake::library().calls.clear();
    }
    bool sendUntilItEnds(SendSource::Kind kind, const QString& path)
    {
        window_->sendFile(kind, path);
        // This is also true at once when no send was started, so the tests check the bytes or the
        // closing text as well.
        return QTest::qWaitFor([this] { return !window_->sendingFile(); }, 10000);
    }

    QTemporaryDir dir_;
    std::unique_ptr<TForm1> window_;
};

void FileSendTest::init()
{
    window_ = freshWindow();
    // endText looks at visible labels only, and a label in a window that was never shown is not
    // visible.
    window_->show();
    fake::library().logPolling = false;
}

void FileSendTest::cleanup() { window_.reset(); }

void FileSendTest::memoMenusAreGermanAndOfferTheFile()
{
    openPort();
    // The keys for Redo differ between platforms, so they are asked for rather than written out.
    const QString redo = QKeySequence(QKeySequence::Redo).toString(QKeySequence::NativeText);
    // Key names in German too, as Qt's own catalogue words them.
    const QStringList editing = {"&Rückgängig\tStrg+Z (aus)",
                                 "Wieder&herstellen\t" + redo + " (aus)",
                                 "&Ausschneiden\tStrg+X (aus)",
                                 "&Kopieren\tStrg+C (aus)",
                                 "Einf&ügen\tStrg+V",
                                 "&Löschen (aus)",
                                 "Alles aus&wählen\tStrg+A (aus)"};
    QStringList entries = menuEntries(window_->MemoTextOut);
    // Entry 4, Paste, is left out of both comparisons: whether it is enabled depends on what the
    // clipboard holds at the moment.
    QCOMPARE(entries.mid(0, 4), editing.mid(0, 4));
    QCOMPARE(entries.mid(5), editing.mid(5) + QStringList{"&Datei senden…"});
    QCOMPARE(menuEntries(window_->MemoBinOut).last(), "&Zahlen aus Datei senden…");
    // Select All comes on once there is text, and the entries work.
    window_->MemoTextOut->setPlainText("abc");
    QVERIFY(menuEntries(window_->MemoTextOut).contains("Alles aus&wählen\tStrg+A"));
}

void FileSendTest::theEntriesWaitForAnOpenPort()
{
    QAction* entry = nullptr;
    QCOMPARE(menuEntries(window_->MemoTextOut, &entry).last(), "&Datei senden… (aus)");
    QVERIFY(entry->toolTip().contains("Open"));
    openPort();
    // This fills the same copy that entry already points to, now with the last entry of the other
    // memo's menu.
    menuEntries(window_->MemoBinOut, &entry);
    QVERIFY(entry->isEnabled());
    QVERIFY(entry->toolTip().contains("Zahl"));
    // Nothing goes out while no port is open, however the file comes.
    window_->CloseClick();
    // Called directly, past the disabled entry. No answer is prepared, as the refusal has to come
    // without any dialog.
    window_->sendFile(SendSource::Kind::AsStored, write("a.bin", "abc"));
    QVERIFY(!window_->sendingFile());
    QVERIFY(blocksSent().isEmpty());
}

void FileSendTest::aFileGoesOutAsStoredInBlocks()
{
    openPort();
    QByteArray contents;
    // 7 and 256 share no factor, so i * 7 % 256 runs through all 256 byte values before it
    // repeats: zero, control characters and values above 127 are all in the file.
    for (int i = 0; i < 200000; ++i)
        contents.append(static_cast<char>(i * 7 % 256));
    contents.append("abc\r\n");  // no folding, no line-end translation
    // The fake takes at most 30000 bytes a call, so a block may be taken in part and the rest has
    // to follow without a gap or a repeat. 200005 bytes need at least 7 calls, well below the
    // limit of 25.
    fake::library().sendBytesTake = 30000;
    answerSend();
    QVERIFY(sendUntilItEnds(SendSource::Kind::AsStored, write("program.bin", contents)));
    QVERIFY(allSent() == contents);
    // From a first block of a tenth of a second on the line, doubling.
    QVERIFY2(blocksSent().size() < 25, "not handed over in blocks");
    const QStringList calls = fake::callsWithoutPolling();
    QCOMPARE(calls.first(), "TIMEOUTS(0)");  // each step takes what fits and returns
    QCOMPARE(calls.last(), "TIMEOUTS(2)");
    QCOMPARE(endText(*window_), "fertig: 200005 Bytes gesendet");
    // The bracket matters: "SENDBYTE(" does not match the block call "SENDBYTES(".
    QVERIFY(!calls.join(' ').contains("SENDBYTE("));
}

void FileSendTest::pausesSplitTheBlocks_data()
{
    QTest::addColumn<int>("afterByte");
    QTest::addColumn<int>("afterLine");
    QTest::addColumn<QList<QByteArray>>("blocks");
    QTest::addColumn<int>("waits");  // at least, in ms

    QTest::newRow("none") << 0 << 0 << QList<QByteArray>{"ab\r\ncd\nef"} << 0;
    // Nine bytes have eight gaps between them: 8 * 20 ms = 160 ms. The wait after the last byte is
    // not asked for.
    QTest::newRow("after each byte") << 20 << 0
                                     << QList<QByteArray>{"a", "b", "\r", "\n", "c", "d", "\n", "e", "f"}
                                     << 160;
    // CR and LF each count as a line end, so "\r\n" is split and paused after twice. With the
    // single "\n" that makes three pauses: 3 * 50 ms = 150 ms.
    QTest::newRow("after each line end") << 0 << 50 << QList<QByteArray>{"ab\r", "\n", "cd\n", "ef"} << 150;
    // The two pauses add up: 8 * 10 ms between the bytes and 3 * 50 ms at the line ends make 230
    // ms.
    QTest::newRow("both") << 10 << 50 << QList<QByteArray>{"a", "b", "\r", "\n", "c", "d", "\n", "e", "f"}
                          << 230;
}

void FileSendTest::pausesSplitTheBlocks()
{
    QFETCH(int, afterByte);
    QFETCH(int, afterLine);
    QFETCH(QList<QByteArray>, blocks);
    QFETCH(int, waits);
    openPort();
    answerSend(afterByte, afterLine);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(sendUntilItEnds(SendSource::Kind::AsStored, write("lines.txt", "ab\r\ncd\nef")));
    QCOMPARE(blocksSent(), blocks);
    // Only the lower bound is checked, since timers may fire late and the dialog's time is counted
    // too.
    QVERIFY(clock.elapsed() >= waits);
}

void FileSendTest::numbersGoOutAsTheirBytes()
{
    openPort();
    answerSend(0, 30);
    // Blanks, commas, semicolons and tabs separate numbers, and "#" starts a comment up to the end
    // of its line. The line pause shows where the lines end: the comment line and the empty one
    // yield no block.
    QVERIFY(sendUntilItEnds(SendSource::Kind::Numbers,
                            write("table.txt", "# Werte\n65 66, 67\n\n1;2\t255 # Ende\n0")));
    // The last block is built by length, because a QByteArray made from the literal "\0" would be
    // empty.
    QCOMPARE(blocksSent(), (QList<QByteArray>{"ABC", QByteArray("\1\2\xff"), QByteArray(1, '\0')}));
    // The pauses were remembered, for the next file.
    whenModal([](QWidget* dialog) {
        QCOMPARE(dialog->findChildren<QSpinBox*>()[1]->value(), 30);
        static_cast<QDialog*>(dialog)->reject();
    });
    window_->sendFile(SendSource::Kind::Numbers, dir_.filePath("table.txt"));
    // Still the three blocks of the first send: a rejected dialog sends nothing.
    QCOMPARE(blocksSent().size(), 3);
}

void FileSendTest::aBadNumberStopsTheSendBeforeTheFirstByte()
{
    openPort();
    QString said;
    whenModal([&](QWidget* box) {
        said = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    window_->sendFile(SendSource::Kind::Numbers, write("bad.txt", "1 2\n3\n65 66 256 67\n"));
    QCOMPARE(said, "Zeile 3, Spalte 7: „256“ ist keine Zahl von 0 bis 255");
    QVERIFY(fake::callsWithoutPolling().isEmpty());
    whenModal([&](QWidget* box) {
        said = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    window_->sendFile(SendSource::Kind::Numbers, write("comments.txt", "# nur ein Kommentar\n\n"));
    QCOMPARE(said, "comments.txt enthält keine Zahlen: nichts zu senden.");
    QVERIFY(fake::callsWithoutPolling().isEmpty());
}

void FileSendTest::aFileThatCannotBeReadIsSaid()
{
    openPort();
    const QStringList paths = {dir_.filePath("missing.bin"), dir_.path(), write("empty.bin", "")};
    const QStringList parts = {"konnte nicht gelesen werden", "ist ein Ordner", "ist leer"};
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // A fresh string for each path, so that the message for one file cannot pass for the next.
        QString said;
        whenModal([&](QWidget* box) {
            said = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        window_->sendFile(SendSource::Kind::AsStored, paths[i]);
        QVERIFY2(said.contains(parts[i]), qPrintable(said));
    }
    QVERIFY(fake::callsWithoutPolling().isEmpty());
}

void FileSendTest::bytesStillInTheDriverAreNotCountedAsSent()
{
    openPort();
    fake::library().outQueue = 4;
    answerSend();
    // sendFile returns once the question is answered; the bytes go out from the event loop, which
    // the waiting macros below keep running.
    window_->sendFile(SendSource::Kind::AsStored, write("ten.bin", "0123456789"));
    QTRY_COMPARE(allSent(), QByteArray("0123456789"));
    QTest::qWait(50);
    QVERIFY(window_->sendingFile());  // "fertig" waits until the driver is empty
    const auto* send = window_->findChild<FileSend*>();
    // All 10 bytes were handed over, but the driver still reports 4 waiting: 10 - 4 = 6.
    QCOMPARE(send->sent(), 6);
    fake::library().outQueue = 0;
    QTRY_VERIFY(!window_->sendingFile());
    QCOMPARE(send->sent(), 10);
    QCOMPARE(endText(*window_), "fertig: 10 Bytes gesendet");
}

void FileSendTest::aFailingDeviceEndsTheSendWithTheCount()
{
    openPort();
    int calls = 0;
    // Runs within the SENDBYTES calls, so the device is lost in the middle of the send, at the
    // eighth call, after earlier blocks were taken.
    fake::library().duringSendBytes = [&] {
        ++calls;
        if (calls == 3)
            fake::library().outQueue = 5;  // from here on the driver holds 5 bytes
        if (calls == 8) {
            fake::library().sendBytesFail = true;
            ComOutcome lost = fake::outcome(COM_WENT_AWAY, 2, "/tmp/board");
            lost.cause = COM_HUNG_UP;
            fake::library().outcomes[COM_ABOUT_PORT] = lost;
        }
    };
    answerSend();
    QVERIFY(sendUntilItEnds(SendSource::Kind::AsStored, write("big.bin", QByteArray(10000, 'x'))));
    // What the driver held went with the device: it is not counted.
    const qsizetype handed = allSent().size();
    QCOMPARE(
        endText(*window_),
        QStringLiteral("abgebrochen nach %1 von 10000 Bytes: COM2 = /tmp/board ist weg (das Gerät hat "
                       "aufgelegt). Stecken Sie es wieder ein: Die Schnittstelle öffnet sich von selbst mit "
                       "denselben Einstellungen wieder.")
            .arg(handed - 5));
    // The timeouts are put back after a failed send just as after a finished one.
    QCOMPARE(fake::callsWithoutPolling().last(), "TIMEOUTS(2)");
}

void FileSendTest::noKeyComesBetweenTheFilesBytes()
{
    openPort();
    // One byte a call and 5 ms after each keep the eight bytes going for at least 35 ms, so the
    // keys below are pressed while the send runs.
    fake::library().sendBytesTake = 1;
    answerSend(5);
    window_->sendFile(SendSource::Kind::AsStored, write("slow.bin", "abcdefgh"));
    QVERIFY(window_->sendingFile());
    QVERIFY(window_->MemoTextOut->isReadOnly() && window_->MemoBinOut->isReadOnly());
    QVERIFY(!window_->Button3->isEnabled());
    window_->MemoTextOut->setFocus();
    pressAll(window_->MemoTextOut, {"x", "Enter"});
    pressAll(window_->MemoBinOut, {"6", "5", "Enter"});
    QTRY_VERIFY(!window_->sendingFile());
    QVERIFY(!fake::callsWithoutPolling().join(' ').contains("SENDBYTE("));
    QVERIFY(!window_->MemoTextOut->isReadOnly() && window_->Button3->isEnabled());
    press(window_->MemoTextOut, "x");
    // The memo sends the typed "x" as 88, a capital X, while a file's letters go out unchanged.
    QCOMPARE(fake::callsWithoutPolling().last(), "SENDBYTE(88)");
}

void FileSendTest::closeCancelsTheSendFirst()
{
    openPort();
    answerSend(50);
    // 100 bytes with 50 ms after each take about 5 s, so Close comes long before the end.
    window_->sendFile(SendSource::Kind::AsStored, write("long.bin", QByteArray(100, 'y')));
    QTRY_VERIFY(!blocksSent().isEmpty());
    window_->CloseClick();
    QVERIFY(!window_->sendingFile());
    const QStringList calls = fake::callsWithoutPolling();
    // The order counts: the timeouts are set back while the port is still open, and only then is
    // it closed.
    QCOMPARE(calls.mid(calls.size() - 2), (QStringList{"TIMEOUTS(2)", "CLOSECOM()"}));
    QVERIFY(endText(*window_).startsWith("abgebrochen nach "));
    // Nothing follows the count here; a reason is added when the device ends the send, not when
    // the user does.
    QVERIFY(endText(*window_).endsWith(" von 100 Bytes"));
    const qsizetype before = blocksSent().size();
    // Three pauses long: a send still running would hand over more blocks in this time.
    QTest::qWait(150);
    QCOMPARE(blocksSent().size(), before);
}

void FileSendTest::closingTheWindowCancelsTheSendFirst()
{
    openPort();
    answerSend(50);
    window_->sendFile(SendSource::Kind::AsStored, write("long.bin", QByteArray(100, 'y')));
    QTRY_VERIFY(!blocksSent().isEmpty());
    window_->close();
    QVERIFY(!window_->sendingFile());
    // close() only hides the window here and the object lives until cleanup, so its state can
    // still be asked.
    QCOMPARE(fake::callsWithoutPolling().last(), "TIMEOUTS(2)");
}

void FileSendTest::aDroppedFileGoesOutAsItsEntrySends()
{
    const QString path = write("dropped.txt", "49 50 51");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const auto drop = [&](QPlainTextEdit* memo) {
        const QPoint at = memo->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &enter);
        // Qt delivers no drop to a widget that refused the drag on entering, so the helper stops
        // here as well.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &dropped);
        return true;
    };
    // No port: the drop is refused, and the memo does not take the file's name either.
    QVERIFY(!drop(window_->MemoBinOut));
    QCOMPARE(window_->MemoBinOut->toPlainText(), QString());
    openPort();
    answerSend();
    QVERIFY(drop(window_->MemoBinOut));
    QTRY_COMPARE(allSent(), QByteArray("123"));  // its numbers
    QTRY_VERIFY(!window_->sendingFile());
    // allSent joins everything in the log, so the first drop's bytes have to go before the second
    // is checked.
    fake::library().calls.clear();
    answerSend();
    QVERIFY(drop(window_->MemoTextOut));
    QTRY_COMPARE(allSent(), QByteArray("49 50 51"));  // its bytes as stored
    QCOMPARE(window_->MemoTextOut->toPlainText(), QString());
}

void FileSendTest::durationTextReadsAsAPersonSaysIt_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("lineEnds");
    QTest::addColumn<int>("baud");
    QTest::addColumn<double>("bits");
    QTest::addColumn<int>("afterByte");
    QTest::addColumn<int>("afterLine");
    QTest::addColumn<QString>("text");

    // 1048576 * 11 / 1200 is about 9612 s, which is 2 h 40 min 12 s; with hours in the text the
    // seconds are dropped.
    QTest::newRow("1 MiB at 1200 7N2")
        << qint64(1048576) << qint64(0) << 1200 << 11.0 << 0 << 0 << "etwa 2 h 40 min";
    // 64 * 10 / 9600 is about 0.07 s. The one line end costs nothing, as its pause is 0.
    QTest::newRow("a line at 9600 8N1") << qint64(64) << qint64(1) << 9600 << 10.0 << 0 << 0 << "unter 0,1 s";
    // The line itself needs under 1 ms. The pauses make up the rest: 10 * 100 ms and 2 * 500 ms
    // are 2 s.
    QTest::newRow("with pauses") << qint64(10) << qint64(2) << 115200 << 10.0 << 100 << 500 << "etwa 2,0 s";
    // 7800 * 10 / 1200 = 65 s; the seconds after a minute are written with two digits.
    QTest::newRow("minutes") << qint64(7800) << qint64(0) << 1200 << 10.0 << 0 << 0 << "etwa 1 min 05 s";
}

void FileSendTest::durationTextReadsAsAPersonSaysIt()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, lineEnds);
    QFETCH(int, baud);
    QFETCH(double, bits);
    QFETCH(int, afterByte);
    QFETCH(int, afterLine);
    QFETCH(QString, text);
    QCOMPARE(durationText(sendSeconds(bytes, lineEnds, {baud, bits}, {afterByte, afterLine})), text);
}

QTEST_MAIN(FileSendTest)
#include "test_file_send.moc"
