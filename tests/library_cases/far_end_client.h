// SPDX-License-Identifier: GPL-3.0-or-later
// The case driver's side of its talk with far_end.py, which holds the
// board's end of the line: one request a line on stdout, one answer a line
// on stdin.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

using Bytes = std::string;

inline std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

inline Bytes unhex(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

// One request and its answer; a far end that falls silent ends the run.
inline std::string ask(const std::string& request)
{
    std::printf("%s\n", request.c_str());
    std::fflush(stdout);
    std::string answer;
    char chunk[4096];
    while (std::fgets(chunk, sizeof chunk, stdin)) {
        answer += chunk;
        if (!answer.empty() && answer.back() == '\n')
            break;
    }
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    if (answer.empty()) {
        std::fprintf(stderr, "the far end stopped answering after \"%s\"\n", request.c_str());
        std::exit(3);
    }
    return answer;
}

struct FarEndLine {
    unsigned baud = 0;
    bool twoStopBits = false;
    bool raw = false;
    bool oddOrMark = false;    // PARODD
    bool markOrSpace = false;  // CMSPAR
};

inline FarEndLine farEndLine()
{
    FarEndLine line;
    unsigned stop = 0, raw = 0, odd = 0, stick = 0;
    std::sscanf(ask("settings").c_str(), "baud=%u cstopb=%u raw=%u parodd=%u cmspar=%u", &line.baud, &stop,
                &raw, &odd, &stick);
    line.twoStopBits = stop != 0;
    line.raw = raw != 0;
    line.oddOrMark = odd != 0;
    line.markOrSpace = stick != 0;
    return line;
}

inline void farEndSends(const Bytes& bytes) { ask("send " + hex(bytes)); }
inline Bytes farEndReads(std::size_t count) { return unhex(ask("read " + std::to_string(count)).substr(4)); }

// The same on both ends: byte i of the flood.
inline Bytes floodPattern(std::size_t size)
{
    Bytes bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i ^ (i >> 8) ^ (i >> 16)) & 0xFF);
    return bytes;
}
