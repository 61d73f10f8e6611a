// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_send_dialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Beside the COM numbers, in the terminal's configuration folder.
QSettings remembered()
{
    // Each call opens a fresh QSettings on the same store, so the constructor that reads the
    // pauses and the accept() that writes them share nothing but the key names. QSettings cannot
    // be copied; returning it works because the caller's object is built in place.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("telmur-terminal"),
                     QStringLiteral("send"));
}

QString bytesText(qint64 bytes) { return QString::number(bytes); }

QSpinBox* pauseBox(int value)
{
    auto* box = new QSpinBox;
    // The range must be set before the value: a new spin box allows 0 to 99, so a remembered 500
    // would be cut to 99 if setValue came first. A remembered value outside 0 to 60000 is pulled
    // to the nearer end.
    box->setRange(0, 60000);
    box->setSingleStep(10);
    box->setSuffix(QStringLiteral(" ms"));
    box->setValue(value);
    return box;
}

// Steps are of 1024 and tested from the largest down: 1536 gives 1.5 KiB/s, while 960 stays as
// whole bytes.
QString rateText(double bytesPerSecond)
{
    const QLocale shown;
    if (bytesPerSecond >= 1024 * 1024)
        return shown.toString(bytesPerSecond / (1024 * 1024), 'f', 1) + QStringLiteral(" MiB/s");
    if (bytesPerSecond >= 1024)
        return shown.toString(bytesPerSecond / 1024, 'f', 1) + QStringLiteral(" KiB/s");
    return QCoreApplication::translate("FileSend", "%1 bytes/s").arg(shown.toString(bytesPerSecond, 'f', 0));
}

}  // namespace

// Adds line time and both kinds of pause, since a line end's pause comes on top of the one after
// its byte. 960 bytes of 10 bits at 9600 baud take 1 s; 10 ms after each byte add 9.6 s, and 24
// line ends at 100 ms add 2.4 s, 13 s in all. A baud rate of 0 counts as 1, so that nothing is
// divided by zero.
double sendSeconds(qint64 bytes, qint64 lineEnds, const LineFrame& frame, const SendPauses& pauses)
{
    return double(bytes) * frame.bitsPerByte / std::max(frame.baud, 1)
           + double(bytes) * pauses.afterByteMs / 1000.0 + double(lineEnds) * pauses.afterLineMs / 1000.0;
}

namespace {

// "2 h 05 min", "1 min 05 s", "3.2 s".
QString spanText(double seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(QLocale().toString(seconds, 'f', 1));
    const auto whole = static_cast<qint64>(std::llround(seconds));
    // Working from the rounded total keeps the seconds below 60: 119.6 becomes 120 and reads 2 min
    // 00 s, not 1 min 60 s.
    if (whole < 3600)
        return QStringLiteral("%1 min %2 s").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    // From an hour up the seconds are dropped by rounding to the nearest minute: 7490 s gives 125
    // minutes, shown as 2 h 05 min.
    const qint64 minutes = (whole + 30) / 60;
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString durationText(double seconds)
{
    // Also takes in 0, as for an empty file or when no bytes are left. The limit is formatted by
    // the locale, so its decimal sign matches the other durations.
    if (seconds < 0.1)
        return QCoreApplication::translate("FileSend", "under %1 s").arg(QLocale().toString(0.1, 'f', 1));
    return QCoreApplication::translate("FileSend", "about %1").arg(spanText(seconds));
}

SendQuestion::SendQuestion(const SendSource& source, const LineFrame& frame, QWidget* parent)
    : QDialog(parent), source_(source), frame_(frame)
{
    setWindowTitle(source.kind() == SendSource::Kind::Numbers ? tr("Send Numbers from File")
                                                              : tr("Send File"));
    // With nothing remembered both pauses start at 0. The keys must stay the same as those
    // accept() writes.
    const QSettings settings = remembered();
    afterByte_ = pauseBox(settings.value(QStringLiteral("pauseAfterByte"), 0).toInt());
    afterLine_ = pauseBox(settings.value(QStringLiteral("pauseAfterLine"), 0).toInt());
    duration_ = new QLabel;

    auto* form = new QFormLayout;
    auto* file = new QLabel(source.path());
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("File:"), file);
    // For numbers, total() counts the bytes that go out, not the length of the text they are
    // written in, so both sizes are shown.
    const QString size = source.kind() == SendSource::Kind::Numbers
                             ? tr("%1 bytes, one for each number (the file: %2 bytes of text)")
                                   .arg(bytesText(source.total()), bytesText(QFileInfo(source.path()).size()))
                             : tr("%1 bytes").arg(bytesText(source.total()));
    form->addRow(tr("Size:"), new QLabel(size));
    form->addRow(tr("Pause after each &byte:"), afterByte_);
    form->addRow(tr("Pause after each &line end:"), afterLine_);
    form->addRow(tr("Duration:"), duration_);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("&Send"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this reaches the override below, which remembers the pauses
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Connected after the boxes have their values, so those first values trigger nothing; the call
    // below fills in the duration once.
    for (QSpinBox* box : {afterByte_, afterLine_})
        connect(box, &QSpinBox::valueChanged, this, &SendQuestion::showDuration);
    showDuration();
}

SendPauses SendQuestion::pauses() const { return {afterByte_->value(), afterLine_->value()}; }

void SendQuestion::showDuration()
{
    // Three significant digits show 10 as 10 and still keep the half in 10.5.
    QString bits = QLocale().toString(frame_.bitsPerByte, 'g', 3);
    duration_->setText(tr("%1 at %2 baud and %3 bits per byte")
                           .arg(durationText(sendSeconds(source_.total(), source_.lines(), frame_, pauses())))
                           .arg(frame_.baud)
                           .arg(bits));
}

// Pauses are remembered only when the person sends; Cancel leaves the earlier ones. The base call
// is what closes the dialog with an accepted result.
void SendQuestion::accept()
{
    QSettings settings = remembered();
    settings.setValue(QStringLiteral("pauseAfterByte"), afterByte_->value());
    settings.setValue(QStringLiteral("pauseAfterLine"), afterLine_->value());
    QDialog::accept();
}

SendProgress::SendProgress(QWidget* parent) : QDialog(parent)
{
    // The dialog deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    file_ = new QLabel;
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    count_ = new QLabel;
    rate_ = new QLabel;
    result_ = new QLabel;
    result_->setWordWrap(true);
    result_->setMinimumWidth(300);
    setMinimumWidth(340);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    result_->hide();
    bar_ = new QProgressBar;
    // Thousandths move the bar more finely than percent would; the bar's own text and the window
    // title still show whole percent.
    bar_->setRange(0, 1000);
    bar_->setFormat(QStringLiteral("%p %"));
    button_ = new QPushButton(tr("Cancel"));
    button_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(bar_);
    layout->addWidget(count_);
    layout->addWidget(rate_);
    layout->addWidget(result_);
    auto* buttons = new QDialogButtonBox;
    // The role only decides where the button stands. The box's rejected signal is not connected;
    // follow() gives the button its action.
    buttons->addButton(button_, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
}

void SendProgress::placeBeside(const QWidget& window)
{
    // Its own frame is known only once shown; the window's stands in for it.
    adjustSize();
    // The frame's thickness is the outer size less the inner one. With outer.bottom() at 700, a
    // dialog 150 high and a frame adding 37, the sum 887 fits a screen ending at 1079, so the
    // dialog goes to row 701, the first below the window.
    const QRect outer = window.frameGeometry();
    const QSize frame = outer.size() - window.size();
    const QRect screen = window.screen()->availableGeometry();
    // Below or beside the window where the screen has room, so that it hides
    // nothing a person watches during a send: the receive views, the modem
    // lines. Only on a small screen does it cover the window's lower left.
    if (outer.bottom() + height() + frame.height() <= screen.bottom())
        move(outer.left(), outer.bottom() + 1);
    else if (outer.right() + width() + frame.width() <= screen.right())
        move(outer.right() + 1, outer.top());
    else
        move(outer.left(), outer.bottom() + 1 - height() - frame.height());
}

void SendProgress::follow(FileSend& send)
{
    send_ = &send;
    // The dialog now owns the send and deletes it with itself, so nobody else may; a send still
    // running then puts the timeout back in its destructor.
    send.setParent(this);
    name_ = QFileInfo(send.source().path()).fileName();
    file_->setText(name_);
    file_->setToolTip(send.source().path());
    // One button, two jobs, chosen at the click: cancelling leaves the dialog open to show the
    // result, and a later click closes it. That close also calls cancel(), which does nothing once
    // the send has ended.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (send_->outcome() == FileSend::Outcome::Running)
            send_->cancel();
        else
            close();
    });
    // Closing the dialog while the file goes out stops it, as Abbrechen does.
    connect(this, &QDialog::rejected, send_, &FileSend::cancel);
    connect(send_, &FileSend::progressed, this, &SendProgress::showProgress);
    // The result is shown only through this signal, so the connection must exist before the send
    // can end; start() itself can end it when the first piece cannot be read.
    connect(send_, &FileSend::ended, this, &SendProgress::showEnd);
    showProgress();
}

// A few times a second: the numbers change faster than anyone reads them.
void SendProgress::showProgress()
{
    const qint64 now = send_->elapsedMs();
    // The last update is never skipped: end() sets the outcome before it emits progressed().
    if (send_->outcome() == FileSend::Outcome::Running && now - shownAtMs_ < 100)
        return;
    shownAtMs_ = now;
    const qint64 sent = send_->sent();
    const qint64 total = send_->total();
    // 512 of 2000 bytes give 256, shown as 25 %. An empty file stays at 0 instead of dividing by
    // zero.
    bar_->setValue(total > 0 ? static_cast<int>(sent * 1000 / total) : 0);
    count_->setText(tr("%1 of %2 bytes sent").arg(bytesText(sent), bytesText(total)));
    const double seconds = static_cast<double>(now) / 1000.0;
    // The rate is the average since the start, pauses included, so the time left allows for them
    // too. 3000 bytes in 2 s make 1500 a second, and 6000 still to go read as about 4.0 s. Without
    // the test, a send that has moved nothing yet would divide by zero.
    if (seconds > 0.2 && sent > 0) {
        const double rate = static_cast<double>(sent) / seconds;
        rate_->setText(
            tr("%1, %2 left").arg(rateText(rate), durationText(static_cast<double>(total - sent) / rate)));
    } else {
        rate_->setText(tr("Measuring the rate…"));
    }
    // As file managers show a copy's progress: in the task bar too.
    setWindowTitle(QString::number(bar_->value() / 10) + QStringLiteral(" % – ") + name_);
}

void SendProgress::showEnd()
{
    // Must come first: it brings bar and count up to date, but also writes the rate and title that
    // are replaced below.
    showProgress();
    const QString counted = tr("%1 of %2 bytes").arg(bytesText(send_->sent()), bytesText(send_->total()));
    QString state;
    switch (send_->outcome()) {
    case FileSend::Outcome::Done: state = tr("done: %1 bytes sent").arg(bytesText(send_->sent())); break;
    case FileSend::Outcome::Cancelled:
    case FileSend::Outcome::Failed: state = tr("stopped after %1").arg(counted); break;
    // Not reached from ended(), which is emitted only after the outcome has changed.
    case FileSend::Outcome::Running: break;
    }
    result_->setText(
        send_->outcome() == FileSend::Outcome::Failed ? state + QStringLiteral(": ") + send_->why() : state);
    result_->show();
    // A measured time, so it goes without the "about" that durationText adds to estimates.
    rate_->setText(tr("in %1").arg(spanText(static_cast<double>(send_->elapsedMs()) / 1000.0)));
    button_->setText(tr("Close"));
    setWindowTitle(QStringLiteral("%1 – %2").arg(state, name_));
}
