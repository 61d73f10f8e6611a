// From a key press in MemoTextOut to the byte readable at the far end of a
// pseudo-terminal, through the real library.
#include "Telmur_trm5.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int master = -1, slave = -1;
    openpty(&master, &slave, nullptr, nullptr, nullptr);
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
        QTest::sendKeyEvent(QTest::KeyAction::Press, form.MemoTextOut, Qt::Key_A, QString("a"), Qt::NoModifier);
        pollfd ready{master, POLLIN, 0};
        poll(&ready, 1, 1000);
        micros.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
        char byte = 0;
        [[maybe_unused]] auto got = ::read(master, &byte, 1);
        QTest::sendKeyEvent(QTest::KeyAction::Release, form.MemoTextOut, Qt::Key_A, QString("a"), Qt::NoModifier);
        if (i % 50 == 0)
            form.MemoTextOut->clear();
    }
    std::sort(micros.begin(), micros.end());
    std::printf("key press to byte at the far end: median %.0f us, 99th percentile %.0f us, longest %.0f us (%zu presses)\n",
                micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back(), micros.size());
    form.CloseClick();
    ::close(master);
    return 0;
}
