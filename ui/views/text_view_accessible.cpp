// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader sees of the text receive view: an editable text
// whose characters, caret and selection it can read. The text is read a part
// at a time, never as one value: it may be tens of megabytes.
#include "receive_view_accessible.h"
#include "text_view.h"

namespace {

// Translates between the whole-text offsets a screen reader uses and the view's line and column
// positions. It keeps no copy of the text or caret: each answer is worked out from the view when
// asked.
class TextViewAccessible final : public ReceiveViewAccessible {
public:
    explicit TextViewAccessible(TextView* view) : ReceiveViewAccessible(view) {}
    using ReceiveViewAccessible::text;

    QAccessible::State state() const override
    {
        QAccessible::State state = ReceiveViewAccessible::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // Both offsets stay 0 when there is no such selection. The caret may stand before the anchor,
    // so the two are put in order first.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !view()->hasSelection())
            return;
        *startOffset = offset(std::min(view()->anchor(), view()->caret()));
        *endOffset = offset(std::max(view()->anchor(), view()->caret()));
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    // The view has a single selection, so adding one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        // Anchor and caret meet at the caret, which stays where it was.
        if (selectionIndex == 0)
            view()->select(view()->caret(), view()->caret());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // The start becomes the anchor and the end the caret, so the caret lands at endOffset.
        if (selectionIndex == 0)
            view()->select(view()->positionAt(startOffset), view()->positionAt(endOffset));
    }
    int cursorPosition() const override { return offset(view()->caret()); }
    void setCursorPosition(int position) override
    {
        const TextPosition at = view()->positionAt(position);
        view()->select(at, at);
    }
    QString text(int startOffset, int endOffset) const override
    {
        return view()->lines().text(view()->positionAt(startOffset), view()->positionAt(endOffset));
    }
    int characterCount() const override
    {
        // Breaks count one each, as in offsetOf: lines of 4, 0 and 5 characters make 9 + 2 = 11.
        return static_cast<int>(view()->lines().characters() + view()->lines().lines() - 1);
    }
    QRect characterRect(int offset) const override
    {
        const QRect inView = view()->characterRect(view()->positionAt(offset));
        // A character out of sight has no place on the screen; mapping its empty rectangle would
        // give it one.
        if (inView.isEmpty())
            return {};
        return QRect(view()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inView = view()->viewport()->mapFromGlobal(point);
        // Points outside the viewport, such as on the scroll bar, belong to no character.
        if (!view()->viewport()->rect().contains(inView))
            return -1;
        return offset(view()->positionAtPoint(inView));
    }
    // Only the start is brought into sight; the end is ignored.
    void scrollToSubstring(int startIndex, int) override
    {
        view()->ensureVisible(view()->positionAt(startIndex));
    }

private:
    // The cast holds because the constructor takes nothing but a TextView.
    TextView* view() const { return static_cast<TextView*>(object()); }
    int offset(TextPosition at) const { return static_cast<int>(view()->offsetOf(at)); }
};

QAccessibleInterface* textViewAccessible(const QString& className, QObject* object)
{
    // The name is checked before the cast; for other classes the null result lets Qt ask its other
    // factories.
    if (className == QLatin1String("TextView") && object && object->isWidgetType())
        return new TextViewAccessible(static_cast<TextView*>(object));
    return nullptr;
}

}  // namespace

void installTextViewAccessibility()
{
    // Every TextView's constructor calls this, but a static's initialiser runs only the first
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(textViewAccessible);
        return true;
    }();
    (void)installed;
}
