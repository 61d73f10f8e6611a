// SPDX-License-Identifier: GPL-3.0-or-later
// The board's side of a pseudo-terminal: the test holds the master, the
// library opens the slave through a symlink named by TELMUR_COM<n>, so the
// device can vanish and come back at the same path.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class FarEnd {
public:
    explicit FarEnd(const QString& linkPath) : link_(linkPath) { plugIn(); }
    ~FarEnd() { unplug(); }

    // A new pseudo-terminal behind the same path, as a replugged adapter.
    void plugIn()
    {
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        slavePath_ = QString::fromLocal8Bit(ttyname(slave));
        ::close(slave);  // only the terminal under test holds the slave
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // Put in place at once, so the path never names nothing or another device.
        const QString fresh = link_ + ".new";
        QFile::remove(fresh);
        QFile::link(slavePath_, fresh);
        ::rename(fresh.toLocal8Bit().constData(), link_.toLocal8Bit().constData());
    }

    // Like an unplugged adapter, the device takes its name with it: a stale
    // name could otherwise reach the next pseudo-terminal given that number.
    void unplug()
    {
        QFile::remove(link_);
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    int master() const { return master_; }
    QString slavePath() const { return slavePath_; }

    void write(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0) {
                done += n;
            } else {
                pollfd room{master_, POLLOUT, 0};
                poll(&room, 1, 100);
            }
        }
    }

    // Whatever arrives within the time-out, up to count bytes.
    QByteArray read(qsizetype count, int timeoutMs = 5000)
    {
        QByteArray got;
        QDeadlineTimer deadline(timeoutMs);
        char buffer[4096];
        while (got.size() < count && !deadline.hasExpired()) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100))) != 1)
                continue;
            const ssize_t n = ::read(
                master_, buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(count - got.size())));
            if (n > 0)
                got.append(buffer, n);
        }
        return got;
    }

    termios lineSettings() const
    {
        termios line{};
        tcgetattr(master_, &line);  // a master reports its slave's settings
        return line;
    }

private:
    QString link_;
    QString slavePath_;
    int master_ = -1;
};
