// SPDX-License-Identifier: GPL-3.0-or-later
// What tests of the real library ask of it the way the window does: its
// word on the port, the received bytes polled as the poll reads them, and
// the CPU the process has used, to show that waiting costs nothing.
#pragma once

#include "TRMCOMdec.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>
#include <sys/resource.h>

inline QString info()
{
    char text[1024];
    COMINFO(text, sizeof text);
    return QString::fromUtf8(text);
}

inline QByteArray readAll(qsizetype count, int timeoutMs = 10000)
{
    QByteArray got;
    got.reserve(count);
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < count && !deadline.hasExpired()) {
        while (INBUFFER() != 0)
            got.append(static_cast<char>(READBYTE()));
        QThread::usleep(200);
    }
    return got;
}

inline double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec)
           + static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}
