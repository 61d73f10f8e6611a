// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader sees of either receive view: a multi-line text read
// through Qt's accessibility text interface, offsets counted through the
// whole text with a break counting one. Each view's own interface says what
// it reads, where its caret and selection are and whether it can be edited.
#pragma once

#include "receive_view.h"

#include <QAccessibleWidget>

class ReceiveViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReceiveViewAccessible(ReceiveView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}
    // The widget's text by role stays callable beside the text interface's by offsets.
    using QAccessibleWidget::text;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        return state;
    }
    // The text carries no attributes: one font, one colour.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
};
