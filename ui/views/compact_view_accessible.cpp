// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_view_accessible.h"

#include "announced_text.h"
#include "compact_view.h"
#include "receive_view_accessible.h"

#include <QHash>

namespace {

class CompactViewAccessible final : public ReceiveViewAccessible {
public:
    explicit CompactViewAccessible(CompactView* view) : ReceiveViewAccessible(view) {}
    using ReceiveViewAccessible::text;

    QAccessible::State state() const override
    {
        QAccessible::State state = ReceiveViewAccessible::state();
        state.readOnly = true;
        return state;
    }

    // The view holds no caret: the place a reader follows is the end, where
    // new numbers arrive. What the mouse or a search selected reads as the
    // selection.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !view()->hasSelection())
            return;
        const auto [from, to] = view()->selection();
        *startOffset = offset(from);
        *endOffset = offset(to);
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int) override {}

    QString text(int startOffset, int endOffset) const override
    {
        return lines().text(startOffset, endOffset < 0 ? characterCount() : endOffset);
    }
    int characterCount() const override
    {
        return static_cast<int>(lines().characters() + lines().lines() - 1);
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

private:
    const CompactView* view() const { return static_cast<const CompactView*>(object()); }
    const CompactLines& lines() const { return view()->lines(); }
    int offset(CompactPlace at) const { return static_cast<int>(lines().lineOffset(at.line) + at.column); }
};

QAccessibleInterface* compactViewInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("CompactView") && object && object->isWidgetType())
        return new CompactViewAccessible(static_cast<CompactView*>(object));
    return nullptr;
}

}  // namespace

NewTextTracker::Change NewTextTracker::look(const CompactLines& lines)
{
    Change change;
    int count = lines.lines();
    if (lines.line(count - 1).isEmpty())
        --count;  // an empty last line is not yet a line, as a memo counts them
    const qsizetype last = count > 0 ? lines.line(count - 1).size() : 0;
    if (lapsed_) {
        lapsed_ = false;
        offset_ = count > 0 ? count - 1 : 0;
        for (int i = 0; i < count; ++i)
            offset_ += lines.line(i).size();
        lines_ = count;
        last_ = last;
        return change;
    }
    if (count < lines_ || (count == lines_ && last < last_)) {
        change.emptied = true;
        lines_ = 0;
        last_ = 0;
        offset_ = 0;
    }
    change.position = static_cast<int>(offset_);
    // Only the last line grows, and lines are added after it; each break
    // between two lines counts one character. The lines before the newest
    // are only counted.
    const int firstNew = std::max(lines_ - 1, 0);
    const int firstTold = std::max(firstNew, count - announced::newestLines);
    qsizetype skipped = 0;
    for (int i = firstNew; i < count; ++i) {
        const QString line = lines.line(i);
        const QStringView part = i == lines_ - 1 ? QStringView(line).mid(last_) : QStringView(line);
        const bool broken = i != lines_ - 1 && i > 0;
        const qsizetype size = part.size() + (broken ? 1 : 0);
        offset_ += size;
        if (i < firstTold) {
            skipped += size;
            continue;
        }
        if (broken && i == firstTold)
            ++skipped;  // the break before the newest lines
        else if (broken)
            change.added += u'\n';
        change.added += part;
    }
    if (change.added.size() > announced::mostCharacters) {
        skipped += change.added.size() - announced::mostCharacters;
        change.added = change.added.right(announced::mostCharacters);
    }
    change.added = announced::text(skipped, change.added);
    lines_ = count;
    last_ = last;
    return change;
}

void installCompactViewAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(compactViewInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceNewText(CompactView& view)
{
    // Each view's tracker, and the form it last looked at.
    static QHash<const CompactView*, std::pair<NewTextTracker, bool>> trackers;
    auto found = trackers.find(&view);
    if (found == trackers.end()) {
        QObject::connect(&view, &QObject::destroyed, [&view] { trackers.remove(&view); });
        found = trackers.insert(&view, {NewTextTracker{}, view.hex()});
    }
    auto& [tracker, hex] = *found;
    // In the other form every line reads anew: a reader reads it again.
    if (!QAccessible::isActive() || hex != view.hex()) {
        tracker.lapse();
        hex = view.hex();
    }
    if (!QAccessible::isActive())
        return;
    const NewTextTracker::Change change = tracker.look(view.lines());
    if (!change.any())
        return;
    if (change.emptied)
        view.tellReplaced(0, QString(), change.added);
    else
        view.tellInserted(change.position, change.added);
}
