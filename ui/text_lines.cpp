// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_lines.h"

#include "code_page.h"

#include <algorithm>
#include <array>

namespace {

// Codes 0 and 10 never reach the view, so a line's run of received bytes
// passes over them.
bool neverShown(std::uint8_t byte)
{
    return byte == 0 || byte == 10;
}

// The code whose shown character is c, or -1 where no code shows it. The
// table lives outside the heap: made on the first edit, often in the middle
// of a flood, it would sit above the flood's memory and keep Clear from
// giving that back to the system.
int codeShowing(QChar c)
{
    struct Table {
        std::array<std::int16_t, 65536> codes;
        Table()
        {
            codes.fill(-1);
            const std::array<QChar, 256>& shown = codepage::shownCharacters();
            for (int code = 1; code < 256; ++code)
                if (code != 10)
                    codes[shown[static_cast<std::size_t>(code)].unicode()] = static_cast<std::int16_t>(code);
        }
    };
    static const Table table;
    return table.codes[c.unicode()];
}

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

}  // namespace

TextLines::Record TextLines::record(Kind kind, qsizetype start, qsizetype length)
{
    Record line;
    line.low = static_cast<std::uint32_t>(start);
    line.high = static_cast<std::uint16_t>(start >> 32);
    line.lengthAndKind = static_cast<std::uint16_t>(length | static_cast<qsizetype>(kind) << 14);
    return line;
}

QStringView TextLines::closedLine(const Record& line) const
{
    if (line.kind() == Own)
        return QStringView(own_[static_cast<std::size_t>(line.start())]);
    const std::array<QChar, 256>& shown = codepage::shownCharacters();
    read_.resize(line.length());
    QChar* out = read_.data();
    qsizetype at = line.start();
    if (line.kind() == CodePage) {
        for (qsizetype k = 0; k < line.length(); ++k)
            out[k] = shown[codePage_[static_cast<std::size_t>(at + k)]];
        return QStringView(read_);
    }
    qsizetype k = 0;
    for (; k < line.length() && at < received_.size(); ++at) {
        const std::uint8_t byte = received_.at(at);
        if (!neverShown(byte))
            out[k++] = shown[byte];
    }
    return QStringView(read_).first(k);
}

qsizetype TextLines::recordLength(const Record& line) const
{
    return line.kind() == Own ? own_[static_cast<std::size_t>(line.start())].size() : line.length();
}

qsizetype TextLines::lineLength(int i) const
{
    if (i == static_cast<int>(closed_.size()))
        return static_cast<qsizetype>(open_.size());
    if (i < 0 || i > static_cast<int>(closed_.size()))
        return 0;
    return recordLength(closed_[static_cast<std::size_t>(i)]);
}

// The line as the run of received bytes it came from, when it is that: the
// bytes after the last closed line's, read as the poll shows them. Anything
// else (text not from the poll, or bytes the poll never stored) takes the
// store on from the newest byte.
TextLines::Record TextLines::receivedRun(QStringView text)
{
    const std::array<QChar, 256>& shown = codepage::shownCharacters();
    qsizetype at = std::min(scanned_, received_.size());  // the bytes may have been cleared alone
    qsizetype start = -1;
    bool same = !text.isEmpty() && text.size() <= longestPacked;
    for (qsizetype k = 0; same && k < text.size(); ++k) {
        while (at < received_.size() && neverShown(received_.at(at)))
            ++at;
        if (at == received_.size() || shown[received_.at(at)] != text[k]) {
            same = false;
            break;
        }
        if (start < 0)
            start = at;
        ++at;
    }
    if (!same) {
        scanned_ = received_.size();
        return packed(text);
    }
    scanned_ = at;
    return record(Received, start, text.size());
}

// One byte per character where the code page holds them all, else the text.
TextLines::Record TextLines::packed(QStringView text)
{
    if (text.size() <= longestPacked) {
        const std::size_t start = codePage_.size();
        bool fits = true;
        for (QChar c : text) {
            const int code = codeShowing(c);
            if (code < 0) {
                fits = false;
                break;
            }
            codePage_.push_back(static_cast<std::uint8_t>(code));
        }
        if (fits)
            return record(CodePage, static_cast<qsizetype>(start), text.size());
        codePage_.resize(start);
    }
    own_.push_back(text.toString());
    return record(Own, static_cast<qsizetype>(own_.size() - 1), 0);
}

// Gives back the space of a line packed last, so that editing one line
// again and again takes no more room than the line.
void TextLines::release(const Record& line)
{
    const auto start = static_cast<std::size_t>(line.start());
    if (line.kind() == CodePage && start + static_cast<std::size_t>(line.length()) == codePage_.size())
        codePage_.resize(start);
    else if (line.kind() == Own && start + 1 == own_.size())
        own_.pop_back();
}

void TextLines::replaceLine(int i, const QString& text)
{
    written(i);
    if (i == static_cast<int>(closed_.size())) {
        open_.assign(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
        return;
    }
    Record& line = closed_[static_cast<std::size_t>(i)];
    closedCharacters_ += text.size() - recordLength(line);
    if (line.kind() == Own) {
        own_[static_cast<std::size_t>(line.start())] = text;
    } else {
        release(line);
        line = packed(text);
    }
}

void TextLines::appendBreak()
{
    const Record line = receivedRun(QStringView(open_.data(), static_cast<qsizetype>(open_.size())));
    closed_.push_back(line);
    closedCharacters_ += static_cast<qsizetype>(open_.size());
    open_.clear();
    written(storedLines() - 2);
    written(storedLines() - 1);
}

void TextLines::flush()
{
    if (changed_)
        changed_(newest_ < 0 ? -1 : first_, newest_);
    newest_ = -1;
    first_ = std::numeric_limits<int>::max();
}

qsizetype TextLines::heldBytes() const
{
    const std::size_t records = closed_.size() * sizeof(Record) + codePage_.size() + own_.size() * sizeof(QString)
                                + open_.size() * sizeof(char16_t);
    auto held = static_cast<qsizetype>(records);
    for (const QString& line : own_)
        held += line.size() * static_cast<qsizetype>(sizeof(QChar));
    return held;
}

void TextLines::clear()
{
    closed_ = {};
    open_ = {};
    codePage_ = {};
    own_ = {};
    closedCharacters_ = 0;
    scanned_ = 0;
    newest_ = -1;
    first_ = std::numeric_limits<int>::max();
}

void TextLines::setText(QStringView text)
{
    clear();
    replace({0, 0}, {0, 0}, text);
    scanned_ = received_.size();
}

QString TextLines::text(TextPosition from, TextPosition to) const
{
    QString text;
    if (to <= from)
        return text;
    if (from.line == to.line)
        return line(from.line).sliced(from.column, to.column - from.column).toString();
    qsizetype size = lineLength(from.line) - from.column + to.column;
    for (int i = from.line + 1; i < to.line; ++i)
        size += lineLength(i) + 1;
    text.reserve(size + 1);
    text += line(from.line).sliced(from.column);
    for (int i = from.line + 1; i <= to.line; ++i) {
        text += u'\n';
        text += i < to.line ? line(i) : line(i).first(to.column);
    }
    return text;
}

TextPosition TextLines::replace(TextPosition from, TextPosition to, QStringView text)
{
    // The lines from..to become prefix + text + suffix, split at its breaks.
    QString joined = line(from.line).first(from.column).toString();
    const qsizetype textStart = joined.size();
    joined += text;
    const qsizetype textEnd = joined.size();
    joined += line(to.line).sliced(to.column);

    std::vector<QStringView> pieces;
    const QStringView all(joined);
    qsizetype pieceStart = 0;
    TextPosition after{from.line, 0};
    for (qsizetype k = 0; k < all.size(); ++k) {
        if (k < textStart || k >= textEnd || !isBreak(all[k]))
            continue;
        pieces.push_back(all.sliced(pieceStart, k - pieceStart));
        if (all[k] == u'\r' && k + 1 < textEnd && all[k + 1] == u'\n')
            ++k;
        pieceStart = k + 1;
    }
    pieces.push_back(all.sliced(pieceStart));
    after.line = from.line + static_cast<int>(pieces.size()) - 1;
    after.column = textEnd - pieceStart;
    replaceLines(from.line, to.line, pieces);
    return after;
}

void TextLines::replaceLines(int first, int last, const std::vector<QStringView>& pieces)
{
    const auto firstAt = static_cast<std::size_t>(first);
    const bool takesLast = last == static_cast<int>(closed_.size());
    const int lastClosed = takesLast ? last - 1 : last;
    for (int i = lastClosed; i >= first; --i) {
        const Record& gone = closed_[static_cast<std::size_t>(i)];
        closedCharacters_ -= recordLength(gone);
        release(gone);
    }
    closed_.erase(closed_.begin() + static_cast<std::ptrdiff_t>(firstAt),
                  closed_.begin() + (static_cast<std::ptrdiff_t>(lastClosed) + 1));
    if (closed_.empty()) {  // everything deleted: what the lines held goes too
        codePage_ = {};
        own_ = {};
    }
    const std::size_t closing = takesLast ? pieces.size() - 1 : pieces.size();
    std::vector<Record> made;
    made.reserve(closing);
    for (std::size_t k = 0; k < closing; ++k) {
        made.push_back(packed(pieces[k]));
        closedCharacters_ += pieces[k].size();
    }
    closed_.insert(closed_.begin() + static_cast<std::ptrdiff_t>(firstAt), made.begin(), made.end());
    if (takesLast) {
        const QStringView open = pieces.back();
        open_.assign(open.utf16(), static_cast<std::size_t>(open.size()));
    }
}
