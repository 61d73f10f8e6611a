// SPDX-License-Identifier: GPL-3.0-or-later
// Long tool tips broken into lines a person reads: no line wider than asked,
// no device path broken, what to do on a line of its own.
#include "readable_tool_tip.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTest>
#include <QTextDocument>
#include <algorithm>

class ReadableToolTipTest : public QObject {
    Q_OBJECT
private slots:
    void linesFitAndKeepPathsWhole_data();
    void linesFitAndKeepPathsWhole();
    void toolTipShowsTheLinesAsTheyAre();
};

namespace {

const QString blankPath = QStringLiteral("/dev/serial/by-id/usb-Müller Geräte Adapter-if00");

}  // namespace

void ReadableToolTipTest::linesFitAndKeepPathsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("kept");
    // Texts each of which must stand whole on one line.
    QTest::addColumn<QStringList>("whole");
    // Texts each of which must begin a line.
    QTest::addColumn<QStringList>("beginsLine");
    QTest::newRow("short") << "COM2 = /dev/ttyUSB0, 1200 baud, 7N2" << 600 << QStringList{}
                           << QStringList{"COM2 = /dev/ttyUSB0, 1200 baud, 7N2"} << QStringList{"COM2"};
    QTest::newRow("the remedy on its own line")
        << "COM2 = /dev/ttyUSB0: permission denied: it belongs to the group dialout, which this login is not "
           "in. "
           "Add your user to it (sudo usermod -aG dialout $USER) and log in again. Check with: ls -l "
           "/dev/ttyUSB0"
        << 300 << QStringList{} << QStringList{"/dev/ttyUSB0:", "usermod"}
        << QStringList{"COM2 =", "Add your user", "Check with"};
    QTest::newRow("a path with blanks and umlauts")
        << "COM3 = " + blankPath
               + ": no such device (No such file or directory). Plug the adapter in, "
                 "or give COM3 another port: "
               + blankPath
        << 320 << QStringList{blankPath} << QStringList{blankPath} << QStringList{"Plug the adapter"};
    QTest::newRow("a path wider than the line")
        << "busy: picocom (pid 4242) holds /dev/serial/by-path/pci-0000:00:14.0-usb-0:1.4.3:1.0-port0 now"
        << 120 << QStringList{} << QStringList{"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1.4.3:1.0-port0"}
        << QStringList{"busy:"};
    QTest::newRow("lines given stay lines")
        << "COM2 = loop://\nthe log: /tmp/a b.log" << 600 << QStringList{"/tmp/a b.log"}
        << QStringList{"the log: /tmp/a b.log"} << QStringList{"the log:"};
}

void ReadableToolTipTest::linesFitAndKeepPathsWhole()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, whole);
    QFETCH(QStringList, beginsLine);
    const QFontMetrics metrics(QFont(QStringLiteral("Liberation Sans"), 9));
    const QStringList lines = toolTipLines(text, metrics, width, kept);
    const QString all = lines.join(u'\n');
    // Nothing lost or added but the breaks.
    QCOMPARE(QString(all).replace(u'\n', u' '), QString(text).replace(u'\n', u' '));
    // Only a piece wider than the line alone makes a line wider.
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= width || whole.contains(line), qPrintable(all));
    for (const QString& piece : whole)
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString& line) { return line.contains(piece); }),
                 qPrintable(piece + " broken in:\n" + all));
    for (const QString& start : beginsLine)
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString& line) { return line.startsWith(start); }),
                 qPrintable(start + " not at a line's start in:\n" + all));
}

void ReadableToolTipTest::toolTipShowsTheLinesAsTheyAre()
{
    QWidget window;
    window.resize(400, 300);
    const QString tip = readableToolTip("a < b & c. Then " + blankPath, window, {blankPath});
    // Rich text that Qt lays out no further, so its lines are the lines above.
    QVERIFY(Qt::mightBeRichText(tip));
    QVERIFY(tip.contains("white-space:pre"));
    QVERIFY2(tip.contains("a &lt; b &amp; c.<br>Then " + blankPath), qPrintable(tip));
}

QTEST_MAIN(ReadableToolTipTest)
#include "test_readable_tool_tip.moc"
