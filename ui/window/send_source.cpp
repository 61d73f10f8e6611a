// SPDX-License-Identifier: GPL-3.0-or-later
#include "send_source.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {

// Reads a file to send through one piece reader shared by two passes. survey() runs through the
// file to count bytes and line ends, then reopens it so that next() starts at the beginning.
// next() measures its pieces against the survey's total, so survey() has to succeed first.
constexpr qint64 pieceSize = qint64{64} * 1024;

QString shownName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

QString badTokenText(const numbers::BadToken& bad)
{
    QString token = QString::fromUtf8(bad.token.data(), static_cast<qsizetype>(bad.token.size()));
    if (bad.cut)
        token += u'…';
    // The token goes in last: a "%1" inside it would be taken for a placeholder by a later arg().
    return QCoreApplication::translate("SendSource", "Line %1, column %2: “%3” is not a number from 0 to 255")
        .arg(bad.line)
        .arg(bad.column)
        .arg(token);
}

SendSource::SendSource(Kind kind, const QString& path) : kind_(kind), path_(path), file_(path) {}

// Both passes start here. Closing first lets the same QFile be opened again at its start, and a
// new reader carries nothing over from the pass before.
bool SendSource::open(QString& why)
{
    file_.close();
    const QFileInfo info(path_);
    if (info.isDir()) {
        why = QCoreApplication::translate("SendSource", "%1 is a folder, not a file.").arg(path_);
        return false;
    }
    if (!file_.open(QIODevice::ReadOnly)) {
        why = QCoreApplication::translate("SendSource", "%1 could not be read: %2")
                  .arg(path_, file_.errorString());
        return false;
    }
    reader_ = std::make_unique<numbers::Reader>();
    given_ = 0;
    ended_ = false;
    return true;
}

// One piece of the file as it is, or the numbers in one piece of it.
bool SendSource::readPiece(SendPiece& piece, QString& why)
{
    piece.bytes.clear();
    piece.lineEnds.clear();
    std::vector<std::uint8_t> text(pieceSize);
    // A piece of a numbers file may yield no byte, so reading goes on until there are some or the
    // file ends; an empty piece thus means the end.
    while (piece.bytes.empty() && !ended_) {
        const qint64 got = file_.read(reinterpret_cast<char*>(text.data()), pieceSize);
        if (got < 0) {
            why = QCoreApplication::translate("SendSource", "%1 could not be read further: %2")
                      .arg(path_, file_.errorString());
            return false;
        }
        text.resize(static_cast<std::size_t>(got));
        if (kind_ == Kind::AsStored) {
            ended_ = got == 0;
            piece.bytes.swap(text);
            // The bytes 65, 13, 10 give line ends 2 and 3: a CR LF pair counts as two.
            for (std::size_t i = 0; i < piece.bytes.size(); ++i)
                if (piece.bytes[i] == 13 || piece.bytes[i] == 10)
                    piece.lineEnds.push_back(i + 1);
            return true;
        }
        const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
        // At the end of the file finish() may still add bytes or report a bad token.
        const bool good = got > 0 ? reader_->read(chars, piece.bytes, piece.lineEnds)
                                  : reader_->finish(piece.bytes, piece.lineEnds);
        if (!good) {
            why = badTokenText(reader_->bad());
            if (surveyed_)
                why += QCoreApplication::translate("SendSource", " (the file changed since it was checked)");
            return false;
        }
        ended_ = got == 0;
        // Back to full size, since the next read may write pieceSize bytes into it.
        text.resize(pieceSize);
    }
    return true;
}

bool SendSource::survey(QString& why)
{
    if (!open(why))
        return false;
    total_ = lines_ = 0;
    SendPiece piece;
    do {
        if (!readPiece(piece, why))
            return false;
        total_ += static_cast<qint64>(piece.bytes.size());
        lines_ += static_cast<qint64>(piece.lineEnds.size());
    } while (!ended_);
    if (total_ == 0) {
        why = kind_ == Kind::AsStored
                  ? QCoreApplication::translate("SendSource", "%1 is empty: nothing to send.")
                        .arg(shownName(path_))
                  : QCoreApplication::translate("SendSource", "%1 holds no numbers: nothing to send.")
                        .arg(shownName(path_));
        return false;
    }
    // Set after a whole pass, so a bad token met in the first survey is not blamed on a changed
    // file.
    surveyed_ = true;
    return open(why);
}

bool SendSource::next(SendPiece& piece, QString& why)
{
    if (!readPiece(piece, why))
        return false;
    // What the survey counted is what goes out: a file that grew meanwhile
    // is cut there, one that shrank is said.
    const qint64 left = total_ - given_;
    // With 100 surveyed and 90 given, a piece of 20 is cut to 10 and loses its line ends beyond
    // 10; the next is cut to nothing, which reads as the end.
    if (static_cast<qint64>(piece.bytes.size()) > left) {
        piece.bytes.resize(static_cast<std::size_t>(left));
        std::erase_if(piece.lineEnds, [&](std::size_t end) { return end > piece.bytes.size(); });
    }
    given_ += static_cast<qint64>(piece.bytes.size());
    if (piece.bytes.empty() && given_ < total_) {
        why = QCoreApplication::translate("SendSource", "%1 became shorter while it was sent.").arg(path_);
        return false;
    }
    return true;
}
