// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a file of numbers holds: the reader reads it without overflow or
// out-of-range access, and the same in pieces of any size as in one piece.
#include "numbers_file.h"

#include <cstdlib>
#include <string_view>

namespace {

struct Read {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> lineEnds;
    bool good = true;
    numbers::BadToken bad;
};

Read readInPieces(std::string_view text, std::size_t pieceSize)
{
    numbers::Reader reader;
    Read read;
    for (std::size_t at = 0; at < text.size() && read.good; at += pieceSize)
        read.good = reader.read(text.substr(at, pieceSize), read.bytes, read.lineEnds);
    read.good = read.good && reader.finish(read.bytes, read.lineEnds);
    read.bad = reader.bad();
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the pieces' size; the rest is the file.
    const std::size_t pieceSize = input[0] % 16 + 1;
    const std::string_view text(reinterpret_cast<const char*>(input + 1), size - 1);
    const Read whole = readInPieces(text, text.size() + 1);
    const Read pieces = readInPieces(text, pieceSize);
    if (whole.good != pieces.good || whole.bytes != pieces.bytes || whole.lineEnds != pieces.lineEnds)
        std::abort();
    if (!whole.good
        && (whole.bad.line != pieces.bad.line || whole.bad.column != pieces.bad.column
            || whole.bad.token != pieces.bad.token || whole.bad.token.empty() || whole.bad.line < 1
            || whole.bad.column < 1 || static_cast<std::size_t>(whole.bad.column) > text.size()))
        std::abort();
    // Each number takes at least one character and a separator.
    if (whole.bytes.size() > text.size() / 2 + 1)
        std::abort();
    for (std::size_t i = 1; i < whole.lineEnds.size(); ++i)
        if (whole.lineEnds[i] <= whole.lineEnds[i - 1] || whole.lineEnds[i] > whole.bytes.size())
            std::abort();
    return 0;
}
