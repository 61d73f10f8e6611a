// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing lost: a 16 MiB flood of every byte value through both receive views.
#include "code_page.h"
#include "compact_view.h"
#include "text_view.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QTest>

namespace {

// This is sixteen ticks of 1 MiB each.
constexpr qsizetype floodSize = 16 * 1024 * 1024;
constexpr qsizetype tickSize = 1024 * 1024;

// The fixed seed gives the same bytes on every run, so a failure can be repeated. The array may
// start uninitialized because the loop writes every byte.
QByteArray flood()
{
    QByteArray data(floodSize, Qt::Uninitialized);
    QRandomGenerator random(16);
    for (char& byte : data)
        byte = static_cast<char>(random.bounded(256));
    return data;
}

// The decimal view's text as numbers again.
QByteArray bytesOf(const QString& decimal)
{
    QByteArray bytes;
    bytes.reserve(floodSize);
    int value = 0;
    // A space ends a number and a line break is skipped, so this recovers the bytes however the
    // lines are divided; the line lengths are checked separately.
    for (QChar c : decimal) {
        if (c == u' ') {
            bytes += static_cast<char>(value);
            value = 0;
        } else if (c != u'\n') {
            value = value * 10 + (c.unicode() - u'0');
        }
    }
    return bytes;
}

// The text view's lines up to the current one, TextLine, through the line
// operations whatever stores them.
QStringList textLines(TForm1& form)
{
    MemoLines& lines = form.MemoTextIn->lines();
    QStringList all;
    for (int i = 0; i <= TextLine; ++i)
        all << lines.readLine(i);
    // The extra entry makes the joined text differ from the expected one, so surplus lines fail
    // the test instead of going unseen.
    if (lines.lineCount() > TextLine + 1)
        all << "lines after the current one";
    return all;
}

}  // namespace

class ReceivedFloodTest : public QObject {
    Q_OBJECT
private slots:
    void bothViewsHoldTheWholeFlood();
};

void ReceivedFloodTest::bothViewsHoldTheWholeFlood()
{
    auto form = freshWindow();
    form->show();
    // Otherwise the log of library calls would grow with the polling for 16 Mi bytes.
    fake::library().logPolling = false;
    const QByteArray data = flood();
    for (qsizetype at = 0; at < data.size(); at += tickSize) {
        // The cast keeps bytes from 128 up from being queued as negative numbers where char is
        // signed.
        for (char byte : data.mid(at, tickSize))
            fake::library().received.push_back(static_cast<unsigned char>(byte));
        form->Timer1Timer();
    }

    // Selecting all and copying tests the way a user gets the text out, and the clipboard must
    // hold all of it.
    QTest::keyClick(form->MemoBinIn, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->MemoBinIn, Qt::Key_C, Qt::ControlModifier);
    const QString decimal = QApplication::clipboard()->text();
    QVERIFY(bytesOf(decimal) == data);
    const QStringList decimalLines = decimal.split(u'\n');
    for (qsizetype i = 0; i + 1 < decimalLines.size(); ++i)
        QVERIFY2(decimalLines[i].size() > 80 && decimalLines[i].size() <= 84, qPrintable(decimalLines[i]));
    // The last line is still open; past 80 characters it would have been ended.
    QVERIFY(decimalLines.back().size() <= 80);

    // A text line ends after its 65th character or after a 13, whichever
    // comes first; 10 and 0 never reach the view.
    const QChar thirteen = codepage::shownCharacters()[13];
    const QStringList lines = textLines(*form);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString& line = lines[i];
        QVERIFY2(line.size() == 65 || line.endsWith(thirteen), qPrintable(QString::number(i)));
        // Dropping the last character before the search allows a 13 at the end but nowhere
        // earlier.
        QVERIFY2(line.size() <= 65 && !line.chopped(1).contains(thirteen), qPrintable(QString::number(i)));
    }
    // A 65th character or a 13 would have begun another line, so the current one can have neither.
    QVERIFY(lines.back().size() <= 64 && !lines.back().contains(thirteen));
    QString shown;
    shown.reserve(floodSize);
    for (char byte : data)
        if (byte != 10 && byte != 0)
            shown += codepage::shownCharacters()[static_cast<unsigned char>(byte)];
    QVERIFY(lines.join(QString()) == shown);
}

QTEST_MAIN(ReceivedFloodTest)
#include "test_received_flood.moc"
