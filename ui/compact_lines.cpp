#include "compact_lines.h"

#include "compact_view.h"

#include <QFontMetrics>

QStringView CompactLines::earlierLine(int i) const
{
    done_.unpack(static_cast<std::size_t>(i), earlier_);
    return earlier_;
}

void CompactLines::replaceLine(int i, const QString& text)
{
    newest_ = i;
    const std::u16string_view chars(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
    if (i == static_cast<int>(done_.lines())) {
        last_.assign(chars);
        return;
    }
    done_.replace(static_cast<std::size_t>(i), chars);
    measure(text);
}

void CompactLines::appendBreak()
{
    measure(last_);
    done_.append(last_);
    last_.clear();
    newest_ = static_cast<int>(done_.lines());
}

void CompactLines::clear()
{
    done_.clear();
    last_ = {};
    widest_ = 0;
    newest_ = -1;
}

void CompactLines::flush()
{
    if (newest_ < 0)
        return;  // ten ticks a second with nothing received cost nothing
    view_.showNewest(newest_);
    newest_ = -1;
}

void CompactLines::setAdvances(const std::array<int, 128>& advances)
{
    advances_ = advances;
    widestAdvance_ = *std::max_element(advances_.begin(), advances_.end());
    widest_ = 0;
    QString text;
    for (std::size_t i = 0; i < done_.lines(); ++i) {
        done_.unpack(i, text);
        widest_ = std::max(widest_, width(text));
    }
}

int CompactLines::width(QStringView text) const
{
    int sum = 0;
    for (QChar c : text)
        sum += c.unicode() < 128 ? advances_[c.unicode()] : widestAdvance_;
    return sum;
}

// A line too short to be wider than the widest so far is not measured.
void CompactLines::measure(QStringView text)
{
    if (text.size() * widestAdvance_ > widest_)
        widest_ = std::max(widest_, width(text));
}
