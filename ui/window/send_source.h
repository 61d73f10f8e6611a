// SPDX-License-Identifier: GPL-3.0-or-later
// A file to send, read in pieces: its bytes as they are stored, or the
// bytes its decimal numbers stand for. A first pass reads it all to say what
// it sends (and, for numbers, to find a bad one before anything goes out);
// the second gives the bytes. Neither holds more than a piece.
#pragma once

#include "numbers_file.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// A part of what is sent; a line ends after each byte lineEnds counts to
// (for a file as it is, after each byte 13 or 10).
struct SendPiece {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> lineEnds;
};

class SendSource {
public:
    enum class Kind { AsStored, Numbers };

    SendSource(Kind kind, const QString& path);

    // The first pass. False, with why set for a person, when the file cannot
    // be read or sends nothing.
    bool survey(QString& why);
    qint64 total() const { return total_; }  // bytes it sends
    qint64 lines() const { return lines_; }  // line ends among them
    const QString& path() const { return path_; }
    Kind kind() const { return kind_; }

    // The second pass: the next piece, empty after the last. False, with why,
    // when the file can no longer be read or has changed since the survey.
    bool next(SendPiece& piece, QString& why);

private:
    bool open(QString& why);
    bool readPiece(SendPiece& piece, QString& why);

    Kind kind_;
    QString path_;
    QFile file_;
    std::unique_ptr<numbers::Reader> reader_;
    qint64 total_ = 0;
    qint64 lines_ = 0;
    qint64 given_ = 0;
    bool ended_ = false;
    bool surveyed_ = false;
};

// "Zeile 3, Spalte 7: „256“ ist keine Zahl von 0 bis 255".
QString badTokenText(const numbers::BadToken& bad);
