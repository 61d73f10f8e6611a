// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers_file.h"

namespace numbers {
namespace {

bool separates(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\n'; }

// A byte that continues a UTF-8 character takes no column of its own.
bool continuesACharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool Reader::endToken(std::vector<std::uint8_t>& bytes)
{
    // Separators in a row, and an end of file after one, have no token to close and succeed.
    if (!inToken_)
        return true;
    inToken_ = false;
    if (digitsOnly_ && value_ <= 255) {
        bytes.push_back(static_cast<std::uint8_t>(value_));
        lineHasNumbers_ = true;
        ++numbers_;
        return true;
    }
    failed_ = true;
    bad_ = {tokenLine_, tokenColumn_, token_, tokenCharacters_ > shownCharacters};
    return false;
}

void Reader::endLine(std::vector<std::uint8_t>& bytes, std::vector<std::size_t>& lineEnds)
{
    // Blank and comment lines leave no entry, so two entries never mark the same place for want of
    // numbers between them.
    if (lineHasNumbers_)
        lineEnds.push_back(bytes.size());
    lineHasNumbers_ = false;
    inComment_ = false;
    ++line_;
    column_ = 1;
}

bool Reader::read(std::string_view piece, std::vector<std::uint8_t>& bytes,
                  std::vector<std::size_t>& lineEnds)
{
    if (failed_)
        return false;
    for (const char c : piece) {
        // Taken before the step below, so that a token is reported at its first character's own
        // column.
        const std::int64_t column = column_;
        if (!continuesACharacter(c))
            ++column_;
        if (inComment_) {
            if (c == '\n')
                endLine(bytes, lineEnds);
            continue;
        }
        if (separates(c) || c == '#') {
            // The token is closed before the line: in "7\n" the 7 must set lineHasNumbers_ before
            // endLine looks at it. A '#' closes it as well, so "12#x" gives 12.
            if (!endToken(bytes))
                return false;
            if (c == '#')
                inComment_ = true;
            else if (c == '\n')
                endLine(bytes, lineEnds);
            continue;
        }
        if (!inToken_) {
            inToken_ = true;
            digitsOnly_ = true;
            value_ = 0;
            tokenLine_ = line_;
            tokenColumn_ = column;
            token_.clear();
            tokenCharacters_ = 0;
        }
        if (!continuesACharacter(c))
            ++tokenCharacters_;
        // Counts characters, not bytes, so the continuation bytes of the last character kept still
        // get in and the cut never splits it.
        if (tokenCharacters_ <= shownCharacters)
            token_.push_back(c);
        // Once above 255 the value stays there, so no row of digits overflows: "3000" goes 3, 30,
        // 300, 256.
        if (c >= '0' && c <= '9')
            value_ = value_ > 255 ? 256 : value_ * 10 + (c - '0');
        else
            digitsOnly_ = false;
    }
    return true;
}

bool Reader::finish(std::vector<std::uint8_t>& bytes, std::vector<std::size_t>& lineEnds)
{
    if (failed_ || !endToken(bytes))
        return false;
    // A last line without a break gets its entry here; clearing the flag below keeps a second call
    // from adding it again.
    if (lineHasNumbers_)
        lineEnds.push_back(bytes.size());
    lineHasNumbers_ = false;
    return true;
}

}  // namespace numbers
