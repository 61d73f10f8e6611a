// SPDX-License-Identifier: GPL-3.0-or-later
// A file of decimal numbers as the board is to receive it: each number from
// 0 to 255 is one byte; blanks, tabs, commas, semicolons and line breaks
// stand between them, and '#' starts a comment to the end of its line. The
// file is read piece by piece, so that one of any size costs the memory of
// a piece; a number may be split across two pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numbers {

// The first token that is no number from 0 to 255, where a person finds it.
struct BadToken {
    std::int64_t line = 0;    // from 1
    std::int64_t column = 0;  // from 1, in characters (UTF-8), a tab one
    std::string token;        // as the file has it, the first 40 characters
    bool cut = false;         // the token is longer than that
};

class Reader {
public:
    // Reads the next piece: appends each number's byte to bytes and, for
    // each line of the file that ended holding numbers, the size bytes had
    // then to lineEnds. False at the first bad token; nothing after it is
    // read, and bad() says what and where it is.
    bool read(std::string_view piece, std::vector<std::uint8_t>& bytes, std::vector<std::size_t>& lineEnds);
    // The end of the file, which also ends its last number and line.
    bool finish(std::vector<std::uint8_t>& bytes, std::vector<std::size_t>& lineEnds);

    const BadToken& bad() const { return bad_; }
    std::int64_t numbers() const { return numbers_; }

private:
    bool endToken(std::vector<std::uint8_t>& bytes);
    void endLine(std::vector<std::uint8_t>& bytes, std::vector<std::size_t>& lineEnds);

    static constexpr std::size_t shownCharacters = 40;

    std::int64_t line_ = 1;
    std::int64_t column_ = 1;  // of the next character
    bool inComment_ = false;
    bool failed_ = false;
    bool lineHasNumbers_ = false;
    // The token being read.
    bool inToken_ = false;
    bool digitsOnly_ = true;
    int value_ = 0;  // held at 256 once above 255
    std::int64_t tokenLine_ = 0;
    std::int64_t tokenColumn_ = 0;
    std::string token_;  // its first characters
    std::size_t tokenCharacters_ = 0;
    std::int64_t numbers_ = 0;
    BadToken bad_;
};

}  // namespace numbers
