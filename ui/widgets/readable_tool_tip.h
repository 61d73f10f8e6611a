// SPDX-License-Identifier: GPL-3.0-or-later
// Long tool tips as a person reads them: lines no wider than the window,
// broken only at blanks and never inside a device path, and each sentence
// after the first (what to do about it) on a line of its own. The widget's
// tool tip stays the plain text, as screen readers are given it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QFontMetrics;
class QWidget;

// The lines text shows in, each at most width wide in metrics' font (a
// single piece that is wider stands alone). keptWhole are texts never broken,
// such as a device path with blanks; paths without blanks are found alone.
QStringList toolTipLines(const QString& text, const QFontMetrics& metrics, int width,
                         const QStringList& keptWhole = {});

// The rich text that shows those lines in the tool tip's font at the width
// of widget's window.
QString readableToolTip(const QString& text, const QWidget& widget, const QStringList& keptWhole = {});

// Shows the tool tips of the widgets it is installed on that way, keeping
// whole what keptWhole names when a tip shows.
class ReadableToolTips : public QObject {
public:
    ReadableToolTips(QObject* parent, std::function<QStringList()> keptWhole);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<QStringList()> keptWhole_;
};
