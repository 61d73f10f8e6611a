// SPDX-License-Identifier: GPL-3.0-or-later
#include "selector_box_accessible.h"

#include "selector_box.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// Presents a SelectorBox to screen readers as an editable combo box whose value is its current
// text. Qt asks the installed factory for an interface, and the factory answers only for
// selectors. The interface stores no state of its own: value, open state and children are read
// from the box at each call.
class SelectorBoxAccessible final : public QAccessibleWidget {
public:
    explicit SelectorBoxAccessible(SelectorBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        return state;
    }

    // As Qt's own combo box: the drop-down list, then the typed text.
    int childCount() const override { return 2; }
    QAccessibleInterface* child(int index) const override
    {
        QObject* child = index == 0   ? static_cast<QObject*>(box()->view())
                         : index == 1 ? static_cast<QObject*>(box()->lineEdit())
                                      : nullptr;
        return child ? QAccessible::queryAccessibleInterface(child) : nullptr;
    }
    // Must mirror child(): the list is 0, the line edit 1, and -1 stands for null or anything
    // else.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        return child->object() == box()->lineEdit() ? 1 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        // One action both opens and closes the list, depending on whether it is showing.
        if (action == showMenuAction())
            box()->view()->isVisible() ? box()->hidePopup() : box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast is unchecked; it holds because the constructor takes only a SelectorBox.
    SelectorBox* box() const { return static_cast<SelectorBox*>(object()); }
};

QAccessibleInterface* selectorBoxInterface(const QString& className, QObject* object)
{
    // The name matches through Q_OBJECT in SelectorBox; null lets Qt try elsewhere.
    if (className == QLatin1String("SelectorBox") && object && object->isWidgetType())
        return new SelectorBoxAccessible(static_cast<SelectorBox*>(object));
    return nullptr;
}

}  // namespace

void installSelectorBoxAccessibility()
{
    // The static's initializer runs once, so later calls install no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(selectorBoxInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
