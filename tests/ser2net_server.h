// SPDX-License-Identifier: GPL-3.0-or-later
// ser2net as a test's serial server: started with a configuration file of
// the test's own (so the system's, which serves the machine's console, is
// never read), listening on 127.0.0.1 on a port that was free, serving the
// device at a path the test names (a pseudo-terminal's symlink).
#pragma once

#include "loopback_socket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A port nothing listens on at this moment: the system's pick for port 0.
inline quint16 freeLoopbackPort()
{
    quint16 port = 0;
    ::close(boundLoopbackSocket(port));
    return port;
}

// Whether something listens on 127.0.0.1:port, read from the kernel's table
// so that no connection is made to find out.
inline bool listensOnLoopback(quint16 port)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted =
        QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == wanted && fields[3] == "0A")
            return true;
    }
    return false;
}

class Ser2net {
public:
    // accepter: "telnet(rfc2217)" for RFC 2217, "telnet" for Telnet alone, "" for raw TCP.
    Ser2net(const QString& device, const QString& accepter = "telnet(rfc2217)")
        : device_(device), accepter_(accepter), port_(freeLoopbackPort())
    {
        // Another program may take the free port first; then another one.
        for (int attempt = 0; attempt < 3 && !start(); ++attempt) {
            stop();
            port_ = freeLoopbackPort();
        }
    }
    ~Ser2net() { stop(); }

    quint16 port() const { return port_; }
    QByteArray url(const char* scheme = "rfc2217") const
    {
        return QByteArray(scheme) + "://127.0.0.1:" + QByteArray::number(port_);
    }

    bool start()
    {
        const QString config = dir_.filePath("ser2net.yaml");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QString stack = accepter_.isEmpty() ? "" : accepter_ + ",";
        QTextStream(&file) << "connection: &board\n"
                           << "  accepter: " << stack << "tcp,127.0.0.1," << port_ << "\n"
                           << "  connector: serialdev," << device_ << ",9600n81,local\n"
                           << "  options:\n"
                           << "    kickolduser: true\n";
        file.close();
        // -d keeps it in the foreground, -u takes no UUCP lock files.
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start("ser2net", {"-n", "-d", "-u", "-c", config});
        if (!process_.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!listensOnLoopback(port_)) {
            if (deadline.hasExpired() || process_.state() != QProcess::Running)
                return false;
            QThread::msleep(10);
        }
        return true;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool running() const { return process_.state() == QProcess::Running; }

private:
    QTemporaryDir dir_;
    QString device_;
    QString accepter_;
    quint16 port_;
    QProcess process_;
};
