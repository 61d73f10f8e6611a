// SPDX-License-Identifier: GPL-3.0-or-later
// A memo as the window uses it: plain text, Enter a line break, Tab moving
// the focus on, a vertical scroll bar, long lines wrapped at the right edge.
#pragma once

#include <QPlainTextEdit>

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent);

protected:
    // Qt 6.4 takes the first format of the clipboard's data without asking
    // whether there is one, so Ctrl+V with an empty clipboard (as under X
    // before anything was copied) would crash the program.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void keepTheLayoutsInUse();

    QList<int> keptLayouts_;  // paragraphs by number
};
