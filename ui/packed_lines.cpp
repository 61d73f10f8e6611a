/*
 * Packs lines one after another into a single run of half-bytes. A line carries no length: starts_
 * says where it begins, and it ends where the next one begins or at count_. append turns text into
 * half-bytes and joins them to the run, and unpack walks them back. As a line's packed length
 * depends on its characters, replace cuts the run at that line and appends it and all later ones
 * anew.
 */
#include "packed_lines.h"

namespace {

constexpr std::uint8_t blank = 10;
constexpr std::uint8_t escape = 15;  // the next two half-bytes are a code

}  // namespace

void PackedLines::put(std::uint8_t halfByte)
{
    // An even count means the last byte is full. The new byte's low half starts as zero, which the
    // OR below relies on.
    if (count_ % 2 == 0)
        halves_.push_back(static_cast<std::uint8_t>(halfByte << 4));
    else
        halves_.back() = static_cast<std::uint8_t>(halves_.back() | halfByte);
    ++count_;
}

std::uint8_t PackedLines::at(std::uint64_t k) const
{
    const std::uint8_t pair = halves_[static_cast<std::size_t>(k / 2)];
    return k % 2 == 0 ? static_cast<std::uint8_t>(pair >> 4) : static_cast<std::uint8_t>(pair & 0x0F);
}

std::uint64_t PackedLines::endOf(std::size_t i) const
{
    return i + 1 < starts_.size() ? starts_[i + 1] : count_;
}

void PackedLines::append(std::u16string_view line)
{
    starts_.push_back(count_);
    characters_ += line.size();
    // Half-bytes first (at most three a character), then whole bytes into the
    // store in one go, the first half-byte joining an odd one left before.
    halvesOfLine_.resize(3 * line.size() + 1);
    std::uint8_t* half = halvesOfLine_.data();
    for (char16_t c : line) {
        if (c >= u'0' && c <= u'9') {
            *half++ = static_cast<std::uint8_t>(c - u'0');
        } else if (c == u' ') {
            *half++ = blank;
        } else {
            // For example 233 (0xE9) is stored as 15, 14, 9.
            const auto code = static_cast<std::uint8_t>(c < 256 ? c : u'?');
            *half++ = escape;
            *half++ = static_cast<std::uint8_t>(code >> 4);
            *half++ = static_cast<std::uint8_t>(code & 0x0F);
        }
    }
    const std::uint8_t* next = halvesOfLine_.data();
    // With count_ odd, one half-byte goes in alone so that the rest start on a byte border: from
    // count_ 3, five half-bytes go in as one and two pairs, giving 8.
    if (count_ % 2 == 1 && next < half)
        put(*next++);
    const auto pairs = static_cast<std::size_t>(half - next) / 2;
    bytesOfLine_.resize(pairs);
    for (std::size_t k = 0; k < pairs; ++k, next += 2)
        bytesOfLine_[k] = static_cast<std::uint8_t>(next[0] << 4 | next[1]);
    halves_.insert(halves_.end(), bytesOfLine_.begin(), bytesOfLine_.end());
    count_ += 2 * pairs;
    if (next < half)
        put(*next);
}

void PackedLines::unpack(std::size_t i, QString& text) const
{
    text.resize(0);
    const std::uint64_t end = endOf(i);
    for (std::uint64_t k = starts_[i]; k < end; ++k) {
        const std::uint8_t h = at(k);
        if (h < blank) {
            text += QChar(u'0' + h);
        } else if (h == blank) {
            text += QChar(u' ');
        } else {
            // The two half-bytes after the mark are the code, high half first; skipping them keeps
            // them from being read as digits.
            text += QChar(char16_t((at(k + 1) << 4) | at(k + 2)));
            k += 2;
        }
    }
}

// Rare: the views that use this only grow at their end.
void PackedLines::replace(std::size_t i, std::u16string_view line)
{
    // The later lines must be unpacked before the cut below discards their half-bytes.
    std::vector<std::u16string> later;
    QString text;
    for (std::size_t k = i + 1; k < starts_.size(); ++k) {
        unpack(k, text);
        later.emplace_back(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
    }
    // Takes off line i too, since append counts it and every later line again.
    for (std::size_t k = i; k < starts_.size(); ++k) {
        unpack(k, text);
        characters_ -= static_cast<std::size_t>(text.size());
    }
    count_ = starts_[i];
    halves_.resize(static_cast<std::size_t>((count_ + 1) / 2));
    // An odd start shares its byte with the line before. That line's half stays; the low half is
    // cleared for put to fill.
    if (count_ % 2 == 1)
        halves_.back() &= 0xF0;
    starts_.resize(i);
    append(line);
    for (const auto& next : later)
        append(next);
}

void PackedLines::clear()
{
    *this = PackedLines{};
}
