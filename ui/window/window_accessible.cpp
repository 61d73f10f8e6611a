// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

using Order = QList<QPointer<QWidget>>;

// Gives registered windows an accessible interface whose children come in a chosen order.
// readInOrder() records the order under the window's address and installs the factory through
// which Qt gets the interface. Its child() and indexOfChild() both use the same sorted list,
// rebuilt on each call, so their indexes agree.
QHash<const QObject*, Order>& orders()
{
    static QHash<const QObject*, Order> all;
    return all;
}

class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessibleInterface* child(int index) const override { return children().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return static_cast<int>(children().indexOf(child));
    }

private:
    // The children Qt finds, in the window's order.
    QList<QAccessibleInterface*> children() const
    {
        const Order& order = orders().value(object());
        const auto rank = [&order](const QAccessibleInterface* child) {
            // A child that is not listed ranks at order.size(): with three listed it gets 3, after
            // them all.
            const auto at = std::find(order.begin(), order.end(), child->object());
            return at - order.begin();
        };
        QList<QAccessibleInterface*> kids;
        // The base class is named because a plain child() would call children() again without end.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface* kid = QAccessibleWidget::child(i))
                kids << kid;
        // Stable, so that unlisted children, which share one rank, keep Qt's order.
        std::stable_sort(kids.begin(), kids.end(),
                         [&rank](const QAccessibleInterface* a, const QAccessibleInterface* b) {
                             return rank(a) < rank(b);
                         });
        return kids;
    }
};

QAccessibleInterface* windowInterface(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && orders().contains(object))
        return new WindowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

void readInOrder(QWidget* window, const QList<QWidget*>& order)
{
    static const bool installed = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    Q_UNUSED(installed);
    orders()[window] = Order(order.begin(), order.end());
    // Without this, a later object at the same address would be taken for the registered window.
    QObject::connect(window, &QObject::destroyed, [window] { orders().remove(window); });
}
