// SPDX-License-Identifier: GPL-3.0-or-later
// From a key press in MemoTextOut to the byte readable at the far end of a
// pseudo-terminal, through the real library.
#include "Telmur_trm5.h"
#include "bench_common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int master = -1, slave = -1;
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    // The name is asked for while the slave is still open, and set before OpenClick so that COM2
    // leads to this pseudo-terminal.
    qputenv("TELMUR_COM2", ttyname(slave));
    ::close(slave);
    TForm1 form;
    form.show();
    form.OpenClick();
    form.MemoTextOut->setFocus();

    std::vector<double> micros;
    for (int i = 0; i < 500; ++i) {
        QElapsedTimer clock;
        clock.start();
        QTest::sendKeyEvent(QTest::KeyAction::Press, form.MemoTextOut, Qt::Key_A, QString("a"),
                            Qt::NoModifier);
        pollfd ready{master, POLLIN, 0};
        poll(&ready, 1, 1000);
        // The sample ends when the byte is readable; reading it and releasing the key are not
        // counted.
        micros.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
        char byte = 0;
        // Takes the byte away, or the next poll would return at once for the old one.
        [[maybe_unused]] auto got = ::read(master, &byte, 1);
        QTest::sendKeyEvent(QTest::KeyAction::Release, form.MemoTextOut, Qt::Key_A, QString("a"),
                            Qt::NoModifier);
        // Keeps the memo short, so its growing text does not slow later keys.
        if (i % 50 == 0)
            form.MemoTextOut->clear();
    }
    std::sort(micros.begin(), micros.end());
    // With 500 sorted samples the median is index 250 and the 99th percentile index 495.
    bench::figure("key.median", micros[micros.size() / 2]);
    bench::figure("key.p99", micros[micros.size() * 99 / 100]);
    // Comes before the master closes, so the far end still exists meanwhile.
    form.CloseClick();
    ::close(master);
    return 0;
}
