// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports_text.h"

#include <charconv>

namespace trmcom {
namespace {

// Turns the text of the COM number file into a map of ports and back. readPortsText walks the
// lines, lets a section header choose the port that the following fields fill, and stops at the
// first line it does not know, so that a caller never rewrites a file holding something else.
// portsText writes the same sections and fields. unescaped and escaped are a pair: a change to
// what one writes must be matched in what the other reads.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// "[COM2]" gives 2; any other line -1.
int sectionNumber(std::string_view line)
{
    // Six characters is the shortest header with a digit, "[COM0]", so the substr below cannot run
    // below zero.
    if (line.size() < 6 || !line.starts_with("[COM") || !line.ends_with(']'))
        return -1;
    const std::string_view digits = line.substr(4, line.size() - 5);
    int number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The end check refuses "[COM2x]", and the sign check "[COM-1]", which from_chars would
    // accept. There is no upper bound here: "[COM12]" gives 12.
    return error == std::errc{} && end == digits.data() + digits.size() && number >= 0 ? number : -1;
}

std::string* fieldOf(RememberedPort& port, std::string_view key)
{
    if (key == "identity")
        return &port.identity;
    if (key == "device")
        return &port.device;
    if (key == "description")
        return &port.description;
    return nullptr;
}

// Raw control bytes are binary, never a line this file holds: Qt escaped them.
bool hasControlBytes(std::string_view line)
{
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as control bytes.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return true;
    return false;
}

// Qt read \x and octal escapes as one UTF-16 unit.
void appendUtf8(std::string& text, unsigned code)
{
    // For example 0xE9 becomes the two bytes 0xC3 0xA9.
    code &= 0xFFFF;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int digitValue(char c, int base)
{
    // Starting at base makes a character that is no digit fail the last test, just as 8 does in
    // octal.
    int value = base;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

char simpleEscape(char c)
{
    // '\0' means "not a simple escape", so \0 itself is left to the octal branch of unescaped.
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return c;
    default: return '\0';
    }
}

// One value as Qt's settings read a string: quotes keep blanks and commas,
// a backslash escapes, blanks around an unquoted value go; a leading @ was
// doubled.
std::string unescaped(std::string_view raw)
{
    std::string value;
    bool inQuotes = false;
    bool quoted = false;
    std::size_t kept = 0;  // what an escape or quotes made stays, blanks included
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i]))
            ++i;
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '"') {
            inQuotes = !inQuotes;
            quoted = true;
            kept = value.size();
            if (!inQuotes)
                skipBlanks();
            continue;
        }
        if (c != '\\') {
            value += c;
            if (inQuotes)
                kept = value.size();
            continue;
        }
        // A lone backslash at the end is dropped.
        if (i == raw.size())
            break;
        const char escape = raw[i++];
        if (const char plain = simpleEscape(escape)) {
            value += plain;
        } else if (escape == 'x' || digitValue(escape, 8) >= 0) {
            // An octal escape's first digit is already consumed and starts the code; after \x the
            // digits are still to come. The loop takes as many digits as follow: \x41 gives 4 * 16
            // + 1 = 65, "A".
            const int base = escape == 'x' ? 16 : 8;
            unsigned code = escape == 'x' ? 0 : static_cast<unsigned>(digitValue(escape, 8));
            for (int digit; i < raw.size() && (digit = digitValue(raw[i], base)) >= 0; ++i)
                code = code * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            appendUtf8(value, code);
        }
        kept = value.size();
    }
    // Stops at kept: in an unquoted a\t followed by a space, the space goes and the escaped tab
    // stays.
    if (!quoted)
        while (value.size() > kept && isBlank(value.back()))
            value.pop_back();
    if (value.starts_with("@@"))
        value.erase(0, 1);
    return value;
}

std::string hexEscape(unsigned char c)
{
    const char* digits = "0123456789abcdef";
    std::string text = "\\x";
    // No leading zero: 5 gives \x5, and 27 gives \x1b.
    if (c >= 16)
        text += digits[c >> 4];
    return text + digits[c & 15];
}

// As Qt's settings wrote a string, so that either reads what the other wrote.
std::string escaped(const std::string& value)
{
    const std::string text = value.starts_with('@') ? "@" + value : value;
    std::string out;
    bool needsQuotes = false;
    bool hexNext = false;  // a hex digit after \x1 or \0 would join that escape
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        needsQuotes = needsQuotes || c == ';' || c == ',' || c == '=';
        // Byte 1 followed by "a" is written \x1\x61, since \x1a would read back as the single byte
        // 26. hexNext stays set because the new escape is just as open to a following digit.
        if (hexNext && digitValue(c, 16) >= 0) {
            out += hexEscape(byte);
            continue;
        }
        hexNext = false;
        switch (c) {
        case '\0':
            out += "\\0";
            hexNext = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        default:
            if (byte < 0x20) {
                out += hexEscape(byte);
                hexNext = true;
            } else {
                out += c;
            }
        }
    }
    // Only spaces need checking, as tabs are already escaped; without quotes the reader would
    // strip them.
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

}  // namespace

PortsText readPortsText(std::string_view text)
{
    PortsText read;
    std::map<int, RememberedPort> sections;
    // Points into sections; adding to a std::map does not move its other elements.
    RememberedPort* section = nullptr;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Must come before the control byte check, which would refuse every line ending in CR LF.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (hasControlBytes(line)) {
            read.foreignLine = lineNumber;
            return read;
        }
        line = trimmed(line);
        if (line.empty())
            continue;
        if (const int number = sectionNumber(line); number >= 0) {
            // A repeated header continues the earlier section, and a field given twice keeps its
            // last value.
            section = &sections[number];
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them.
        const std::size_t equals = line.find('=');
        std::string* field = section && equals != std::string_view::npos
                                 ? fieldOf(*section, trimmed(line.substr(0, equals)))
                                 : nullptr;
        // Also reached by a field before any header and by comment lines. ports is still empty
        // here, so a refused file yields no numbers at all.
        if (!field) {
            read.foreignLine = lineNumber;
            return read;
        }
        *field = unescaped(line.substr(equals + 1));
    }
    // A number without the device it belongs to means nothing.
    for (auto& [number, port] : sections)
        if (!port.identity.empty())
            read.ports[number] = std::move(port);
    return read;
}

std::string portsText(const std::map<int, RememberedPort>& ports)
{
    std::string text;
    for (const auto& [number, port] : ports) {
        if (!text.empty())
            text += '\n';
        text += "[COM" + std::to_string(number) + "]\n";
        text += "description=" + escaped(port.description) + "\n";
        text += "device=" + escaped(port.device) + "\n";
        text += "identity=" + escaped(port.identity) + "\n";
    }
    return text;
}

}  // namespace trmcom
