// SPDX-License-Identifier: GPL-3.0-or-later
// The two dialogs of a file send: the question before it (what the file
// sends, how long that takes, the pauses) and the progress while it runs,
// which leaves the window free.
#pragma once

#include "file_send.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

// How the line carries a byte: start bit, data bits, parity and stop bits.
struct LineFrame {
    int baud = 1200;
    double bitsPerByte = 10;
};

double sendSeconds(qint64 bytes, qint64 lineEnds, const LineFrame& frame, const SendPauses& pauses);
// "about 2 h 05 min", "about 1 min 05 s", "about 3.2 s", in the user's language.
QString durationText(double seconds);

class SendQuestion : public QDialog {
    Q_OBJECT
public:
    SendQuestion(const SendSource& source, const LineFrame& frame, QWidget* parent);
    SendPauses pauses() const;
    void accept() override;  // and remembers the pauses

private:
    void showDuration();

    const SendSource& source_;
    LineFrame frame_;
    QSpinBox* afterByte_;
    QSpinBox* afterLine_;
    QLabel* duration_;
};

class SendProgress : public QDialog {
    Q_OBJECT
public:
    explicit SendProgress(QWidget* parent);
    // Over the window's lower left, beside the receive views, which go on
    // showing what the board answers.
    void placeBeside(const QWidget& window);
    // Shows send, which the dialog then owns.
    void follow(FileSend& send);

private:
    void showProgress();
    void showEnd();

    FileSend* send_ = nullptr;
    QString name_;
    QLabel* file_;
    QLabel* count_;
    QLabel* rate_;
    QLabel* result_;
    QProgressBar* bar_;
    QPushButton* button_;
    qint64 shownAtMs_ = -1000;
};
