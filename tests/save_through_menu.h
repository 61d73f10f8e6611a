// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a receive view as a person does: an entry of the context menu that
// opens on the view, then a path in the file dialog that follows.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Chooses entry in the context menu that opens on target, and the path in
// the file dialog that follows; both are modal, so the choices are made from
// inside their loops.
void saveThroughContextMenu(QWidget* target, const QString& path,
                            const QString& entry = QString::fromUtf8("Speichern unter…"))
{
    QTimer::singleShot(0, [path, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* save = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove(u'&') == entry)
                save = action;
        QVERIFY(save);
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        save->trigger();
        menu->close();
    });
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

}  // namespace
