// Finished lines of text kept in about half a byte per character: digits
// and blanks, all that the decimal view shows, take one half-byte each; any
// other 8-bit character takes three (a mark and its code). Characters beyond
// 8 bits are kept as "?".
#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

class PackedLines {
public:
    void append(std::u16string_view line);
    // Replaces line i; the lines after it are packed again.
    void replace(std::size_t i, std::u16string_view line);
    // Line i, unpacked into text (which is overwritten).
    void unpack(std::size_t i, QString& text) const;

    std::size_t lines() const { return starts_.size(); }
    std::size_t characters() const { return characters_; }
    void clear();

private:
    void put(std::uint8_t halfByte);
    std::uint8_t at(std::uint64_t k) const;
    std::uint64_t endOf(std::size_t i) const;

    std::deque<std::uint8_t> halves_;  // two half-bytes a byte, the first high
    std::uint64_t count_ = 0;          // half-bytes in use
    std::vector<std::uint64_t> starts_;  // where each line's half-bytes begin
    std::size_t characters_ = 0;
    std::vector<std::uint8_t> halvesOfLine_;  // a line on its way in
    std::vector<std::uint8_t> bytesOfLine_;
};
