/*
 * Opens a serial port through Qt, sets it up and hands it back as a Device, or gives the reason as
 * text and no device. The order is fixed: open, apply the settings, turn the output lines and
 * break off, clear the error, then wrap the port. From then on the device owns the one
 * QSerialPort. Its stored error is shared state: waiting() reads it to tell a dead port from a
 * quiet one, and modemLine() resets it before asking.
 */
#include "qt_serial_device.h"

#include <QSerialPort>

namespace trmcom {
namespace {

class QtSerialDevice final : public Device {
public:
    explicit QtSerialDevice(std::unique_ptr<QSerialPort> port) : port_(std::move(port)) {}

    Waiting waiting() override
    {
        // Without an event loop Qt reads from the driver only when asked to wait.
        if (port_->bytesAvailable() == 0)
            port_->waitForReadyRead(0);
        // Asked after the wait, since that call may be what brings the error to light. A quiet
        // port leaves only a time-out error, which isGone() does not count as a loss.
        if (isGone())
            return {0, true, port_->errorString().toStdString()};
        // The cap of 1 << 30 (1073741824) keeps the 64-bit count within an int.
        return {static_cast<int>(std::min<qint64>(port_->bytesAvailable(), 1 << 30)), false, {}};
    }

    int readByte() override
    {
        char byte = 0;
        // Goes through unsigned char so that a received 0xFF comes back as 255 and not as -1,
        // which means that no byte was there.
        return port_->getChar(&byte) ? static_cast<unsigned char>(byte) : -1;
    }

    bool writeByte(std::uint8_t byte, int timeoutMs) override
    {
        const char c = static_cast<char>(byte);
        // False can also mean that Qt took the byte but it did not get out within timeoutMs.
        return port_->write(&c, 1) == 1 && port_->waitForBytesWritten(timeoutMs);
    }

    bool setOutput(OutputLine line, bool active) override
    {
        return line == OutputLine::Dtr ? port_->setDataTerminalReady(active)
                                       : port_->setRequestToSend(active);
    }

    bool setBreak(bool on) override { return port_->setBreakEnabled(on); }

    int modemLine(ModemLine line) override
    {
        // The error is sticky: an old time-out left by waiting() would otherwise make a good
        // reading return -1.
        port_->clearError();
        const QSerialPort::PinoutSignals pins = port_->pinoutSignals();
        if (port_->error() != QSerialPort::NoError)
            return -1;
        switch (line) {
        case ModemLine::Cts: return pins.testFlag(QSerialPort::ClearToSendSignal) ? 1 : 0;
        case ModemLine::Dsr: return pins.testFlag(QSerialPort::DataSetReadySignal) ? 1 : 0;
        case ModemLine::Ri: return pins.testFlag(QSerialPort::RingIndicatorSignal) ? 1 : 0;
        case ModemLine::Dcd: return pins.testFlag(QSerialPort::DataCarrierDetectSignal) ? 1 : 0;
        }
        return -1;
    }

private:
    bool isGone() const
    {
        // A hang-up shows as a read error (on Unix) or a resource error
        // (Windows); either way nothing more comes from this handle.
        switch (port_->error()) {
        case QSerialPort::ReadError:
        case QSerialPort::ResourceError:
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::NotOpenError: return true;
        // Other errors, a time-out among them, leave the port usable as long as it is open.
        default: return !port_->isOpen();
        }
    }

    std::unique_ptr<QSerialPort> port_;
};

std::string whyNotOpened(const QSerialPort& port)
{
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return "no such device. Plug the adapter in, or point the TELMUR_COM variable of this port "
               "at the right device";
    case QSerialPort::PermissionError:
        // Windows answers "access denied" for a port that another program holds.
        return "busy or not permitted: another program may hold it (" + port.errorString().toStdString()
               + "). Close that program and open again";
    default:
        return "cannot open: " + port.errorString().toStdString();
    }
}

QSerialPort::Parity parityOf(char parity)
{
    // A letter outside these four, 'N' or not, gives no parity instead of an error.
    switch (parity) {
    case 'O': return QSerialPort::OddParity;
    case 'E': return QSerialPort::EvenParity;
    case 'M': return QSerialPort::MarkParity;
    case 'S': return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stopBitsOf(StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::Two: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

}  // namespace

OpenResult openQtSerialDevice(const std::string& name, const LineSettings& s)
{
    auto port = std::make_unique<QSerialPort>(QString::fromStdString(name));
    if (!port->open(QIODevice::ReadWrite))
        return {nullptr, {}, whyNotOpened(*port)};
    // The port is already open, so each setter reports whether its value was taken. The chain
    // stops at the first refusal, so errorString() below speaks of that setting; returning then
    // destroys the port, which closes it.
    const bool applied = port->setBaudRate(static_cast<qint32>(s.baud))
                         && port->setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits))
                         && port->setParity(parityOf(s.parity))
                         && port->setStopBits(stopBitsOf(s.stopBits))
                         && port->setFlowControl(QSerialPort::NoFlowControl);
    if (!applied)
        return {nullptr, {}, "the device refused " + describe(s) + " (" + port->errorString().toStdString()
                                 + "). Choose a setting the device supports"};
    // The description carries the baud rate the port reports and the other settings as they were
    // asked.
    LineSettings inForce = s;
    inForce.baud = static_cast<std::uint32_t>(port->baudRate());
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->setBreakEnabled(false);
    // Drops errors left by the three calls above, whose results are not checked, so that the first
    // waiting() does not take one for a hang-up.
    port->clearError();
    return {std::make_unique<QtSerialDevice>(std::move(port)), describe(inForce), {}};
}

}  // namespace trmcom
