// SPDX-License-Identifier: GPL-3.0-or-later
// A small RFC 2217 server of the tests' own, on 127.0.0.1: it agrees to
// binary and the serial-port option, answers the settings (or a baud rate
// of its choosing), records the requests it gets, and reports the
// modem state the test gives it. It serves one client at a time.
#pragma once

#include "loopback_socket.h"

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs a one-client Telnet server on its own thread, so a test can drive a serial client and then
// look at what arrived. The thread polls the listener and the client, and feeds each received byte
// to a parser that keeps its state between calls. Plain bytes become data, while completed
// negotiations and subnegotiations are recorded or answered at once. The test's thread reads
// copies of the records under the mutex, and replies from either thread leave through one locked
// send.
class Rfc2217TestServer {
public:
    enum : std::uint8_t {
        Se = 240,
        Sb = 250,
        Will = 251,
        Wont = 252,
        Do = 253,
        Dont = 254,
        Iac = 255,
        ComPort = 44
    };

    Rfc2217TestServer()
    {
        listener_ = boundLoopbackSocket(port_);
        listen(listener_, 4);
        // Started last, because the loop uses the listener at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~Rfc2217TestServer()
    {
        // The loop sees the flag after at most one 20 ms poll timeout when idle. The join comes
        // before the close, as the thread still polls the listener.
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }

    QByteArray url() const { return "rfc2217://127.0.0.1:" + QByteArray::number(port_); }

    // Answers every SET-BAUDRATE with this rate instead of the one asked for.
    void answerBaudWith(std::uint32_t baud) { answeredBaud_ = baud; }

    // With no client connected, the report is dropped.
    void reportModemState(std::uint8_t state) { sendSub(107, {state}); }

    // The subnegotiation codes received, in order.
    std::vector<std::uint8_t> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int modemMask() const { return modemMask_; }
    std::vector<std::uint8_t> controls()
    {
        std::lock_guard lock(mutex_);
        return controls_;
    }
    QByteArray data()
    {
        std::lock_guard lock(mutex_);
        return data_;
    }

private:
    void serve()
    {
        while (!stopping_) {
            pollfd ready[2] = {{listener_, POLLIN, 0}, {client_, POLLIN, 0}};
            // Without a client only the listener is polled, and ready[1].revents stays 0.
            if (poll(ready, client_ >= 0 ? 2 : 1, 20) <= 0)
                continue;
            if (ready[0].revents & POLLIN) {
                // A newcomer replaces the present client. The lock keeps sendRaw() on the other
                // thread from using a descriptor that is being closed.
                std::lock_guard lock(mutex_);
                if (client_ >= 0)
                    ::close(client_);
                client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            } else if (ready[1].revents) {
                std::uint8_t chunk[4096];
                const ssize_t got = recv(client_, chunk, sizeof chunk, 0);
                // Zero is the peer's close and a negative value an error; either way the server
                // goes back to waiting for a connection.
                if (got <= 0) {
                    std::lock_guard lock(mutex_);
                    ::close(client_);
                    client_ = -1;
                    continue;
                }
                for (ssize_t i = 0; i < got; ++i)
                    take(chunk[i]);
            }
        }
        if (client_ >= 0)
            ::close(client_);
    }

    // A byte-at-a-time reading of the client's stream.
    void take(std::uint8_t byte)
    {
        if (inSub_) {
            // Se ends the block only right after Iac. For example, 255 250 44 1 0 0 37 128 255 240
            // leaves 44 1 0 0 37 128 in sub_, a request for 9600 baud.
            if (sawIac_ && byte == Se) {
                inSub_ = sawIac_ = false;
                subnegotiation();
            } else if (sawIac_ || byte != Iac) {
                sub_.push_back(byte);  // IAC IAC is one 255
                sawIac_ = false;
            } else {
                sawIac_ = true;
            }
            return;
        }
        if (verb_) {
            reply(verb_, byte);
            verb_ = 0;
        } else if (sawIac_) {
            sawIac_ = false;
            if (byte == Iac) {
                std::lock_guard lock(mutex_);
                data_.append(char(Iac));
            } else if (byte == Sb) {
                inSub_ = true;
                sub_.clear();
            } else if (byte >= Will) {
                // Iac was handled above, so this is 251 to 254; the option follows as the next
                // byte.
                verb_ = byte;
            }
        } else if (byte == Iac) {
            sawIac_ = true;
        } else {
            std::lock_guard lock(mutex_);
            data_.append(char(byte));
        }
    }

    void reply(std::uint8_t verb, std::uint8_t option)
    {
        // Option 0 is binary transmission. Wont, Dont and a Do for another option get no reply.
        const bool known = option == 0 || option == ComPort;
        if (verb == Will)
            sendRaw({Iac, std::uint8_t(known ? Do : Dont), option});
        else if (verb == Do && option == 0)
            sendRaw({Iac, Will, option});
    }

    void subnegotiation()
    {
        if (sub_.size() < 2 || sub_[0] != ComPort)
            return;
        const std::uint8_t code = sub_[1];
        {
            // The lock ends with this block, since sendSub() below takes the same non-recursive
            // mutex.
            std::lock_guard lock(mutex_);
            requests_.push_back(code);
        }
        std::vector<std::uint8_t> value(sub_.begin() + 2, sub_.end());
        // The rate travels high byte first: 115200 goes out as 0 1 194 0. An answeredBaud_ of 0
        // echoes the client's own value.
        if (code == 1 && answeredBaud_ && value.size() == 4)
            value = {std::uint8_t(answeredBaud_ >> 24), std::uint8_t(answeredBaud_ >> 16),
                     std::uint8_t(answeredBaud_ >> 8), std::uint8_t(answeredBaud_)};
        if (code == 11 && value.size() == 1)
            modemMask_ = value[0];
        if (code == 5 && value.size() == 1) {
            std::lock_guard lock(mutex_);
            controls_.push_back(value[0]);
            return;  // like ser2net, no acknowledgement
        }
        // An answer carries the request's code plus 100, so 1 is answered by 101.
        if (code <= 4 || code == 12)
            sendSub(std::uint8_t(code + 100), value);
    }

    void sendSub(std::uint8_t code, std::vector<std::uint8_t> value)
    {
        std::vector<std::uint8_t> out = {Iac, Sb, ComPort, code};
        for (std::uint8_t b : value) {
            out.push_back(b);
            // A 255 within the value is doubled, or the client would read it as the start of a
            // command.
            if (b == Iac)
                out.push_back(Iac);
        }
        out.insert(out.end(), {Iac, Se});
        sendRaw(out);
    }

    void sendRaw(const std::vector<std::uint8_t>& bytes)
    {
        // Keeps messages from the two threads whole. MSG_NOSIGNAL turns a vanished peer into an
        // error instead of a SIGPIPE that would end the test.
        std::lock_guard lock(mutex_);
        if (client_ >= 0) [[maybe_unused]]
            auto sent = send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int client_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<std::uint32_t> answeredBaud_ = 0;
    // Stays -1 until the client sends a mask.
    std::atomic<int> modemMask_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::uint8_t> controls_;
    std::vector<std::uint8_t> requests_;
    QByteArray data_;
    // The parser's state from here on belongs to the serving thread alone and needs no lock.
    std::vector<std::uint8_t> sub_;
    std::uint8_t verb_ = 0;
    bool inSub_ = false;
    bool sawIac_ = false;
};
