// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_device.h"

#include "system_outcome.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace trmcom {
namespace {

std::wstring widened(const std::string& utf8)
{
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// Reads arrive in chunks of what the driver holds, so a flood costs one
// system call per chunk, not per byte.
class Win32Device final : public Device {
public:
    explicit Win32Device(HANDLE port) : port_(port) {}
    ~Win32Device() override
    {
        putBack();
        CloseHandle(port_);
    }

    // The line's state as this terminal found it, put back at close, as Qt
    // SerialPort does, so the next program finds the port as it was.
    void keepFound(const DCB& line)
    {
        foundLine_ = line;
        foundTimeoutsKnown_ = GetCommTimeouts(port_, &foundTimeouts_) != 0;
    }

    Waiting waiting() override
    {
        if (next_ < filled_)
            return {static_cast<int>(filled_ - next_), false, {}};
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(port_, &errors, &status))
            return gone(GetLastError());
        if (status.cbInQue == 0)
            return {};
        DWORD got = 0;
        if (!ReadFile(port_, chunk_, std::min<DWORD>(status.cbInQue, sizeof chunk_), &got, nullptr))
            return gone(GetLastError());
        next_ = 0;
        filled_ = got;
        return {static_cast<int>(got), false, {}};
    }

    int readByte() override
    {
        if (next_ >= filled_ && waiting().bytes == 0)
            return -1;
        return chunk_[next_++];
    }

    // What one ReadFile gave, as one chunk.
    std::span<const std::uint8_t> takeHeld() override
    {
        const std::span<const std::uint8_t> held(chunk_ + next_, filled_ - next_);
        next_ = filled_;
        return held;
    }

    bool writeByte(std::uint8_t byte, int timeoutMs) override
    {
        if (timeoutMs != writeTimeoutMs_ && !setTimeouts(timeoutMs))
            return false;
        DWORD written = 0;
        return WriteFile(port_, &byte, 1, &written, nullptr) && written == 1;
    }

    Written writeBytes(std::span<const std::uint8_t> bytes, int timeoutMs) override
    {
        if (timeoutMs != writeTimeoutMs_ && !setTimeouts(timeoutMs))
            return {0, false, {}};
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD / 2));
        // A write that runs out of time still says how much it took.
        if (!WriteFile(port_, bytes.data(), size, &written, nullptr)) {
            const DWORD error = GetLastError();
            if (error != ERROR_TIMEOUT) {
                const Waiting lost = gone(error);
                return {static_cast<int>(written), true, lost.why};
            }
        }
        return {static_cast<int>(written), false, {}};
    }

    int queuedOut() override
    {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(port_, &errors, &status))
            return 0;
        return static_cast<int>(std::min<DWORD>(status.cbOutQue, 0x7FFFFFFF));
    }

    bool setOutput(OutputLine line, bool active) override
    {
        const DWORD function =
            line == OutputLine::Dtr ? (active ? SETDTR : CLRDTR) : (active ? SETRTS : CLRRTS);
        return EscapeCommFunction(port_, function) != 0;
    }

    bool setBreak(bool on) override { return EscapeCommFunction(port_, on ? SETBREAK : CLRBREAK) != 0; }

    int modemLine(ModemLine line) override
    {
        DWORD bits = 0;
        if (!GetCommModemStatus(port_, &bits))
            return -1;
        DWORD mask = 0;
        switch (line) {
        case ModemLine::Cts: mask = MS_CTS_ON; break;
        case ModemLine::Dsr: mask = MS_DSR_ON; break;
        case ModemLine::Ri: mask = MS_RING_ON; break;
        case ModemLine::Dcd: mask = MS_RLSD_ON; break;
        }
        return (bits & mask) ? 1 : 0;
    }

    // Reads return at once with what is there; a write waits at most its
    // time-out (a total of 0 would mean no time-out at all, so 1 ms is the least).
    bool setTimeouts(int writeTimeoutMs)
    {
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(std::max(writeTimeoutMs, 1));
        if (!SetCommTimeouts(port_, &timeouts))
            return false;
        writeTimeoutMs_ = writeTimeoutMs;
        return true;
    }

private:
    void putBack()
    {
        if (foundLine_.DCBlength == 0)
            return;
        SetCommState(port_, &foundLine_);
        if (foundTimeoutsKnown_)
            SetCommTimeouts(port_, &foundTimeouts_);
    }

    static Waiting gone(DWORD error) { return {0, true, goneFailure(static_cast<int>(error))}; }

    HANDLE port_;
    DCB foundLine_{};  // DCBlength 0 until found
    COMMTIMEOUTS foundTimeouts_{};
    bool foundTimeoutsKnown_ = false;
    std::uint8_t chunk_[65536];
    DWORD next_ = 0;
    DWORD filled_ = 0;
    int writeTimeoutMs_ = -1;
};

Outcome lastFailure(int code) { return settingFailure(code, static_cast<int>(GetLastError())); }

// The driver took none of the settings: field names the call where known.
Outcome refusedLastly(const LineSettings& s, int field)
{
    const Outcome failed = lastFailure(COM_SETTING_REFUSED);
    return refusedSetting(s, field, failed.systemError, failed.detail);
}

BYTE parityCode(char parity)
{
    switch (parity) {
    case 'O': return ODDPARITY;
    case 'E': return EVENPARITY;
    case 'M': return MARKPARITY;
    case 'S': return SPACEPARITY;
    default: return NOPARITY;
    }
}

char parityOf(BYTE code)
{
    switch (code) {
    case ODDPARITY: return 'O';
    case EVENPARITY: return 'E';
    case MARKPARITY: return 'M';
    case SPACEPARITY: return 'S';
    default: return 'N';
    }
}

BYTE stopBitsCode(StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::OneAndHalf: return ONE5STOPBITS;
    case StopBits::Two: return TWOSTOPBITS;
    default: return ONESTOPBIT;
    }
}

StopBits stopBitsOf(BYTE code)
{
    switch (code) {
    case ONE5STOPBITS: return StopBits::OneAndHalf;
    case TWOSTOPBITS: return StopBits::Two;
    default: return StopBits::One;
    }
}

// Raw 8-bit transparency: no flow control of any kind, no byte replaced or
// dropped, DTR and RTS under the program's control alone, and errors that
// do not stop the line until someone clears them.
void makeRaw(DCB& line, const LineSettings& s)
{
    line.BaudRate = s.baud;
    line.ByteSize = static_cast<BYTE>(s.dataBits);
    line.Parity = parityCode(s.parity);
    line.StopBits = stopBitsCode(s.stopBits);
    line.fBinary = TRUE;
    line.fParity = s.parity != 'N';
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDtrControl = DTR_CONTROL_DISABLE;
    line.fDsrSensitivity = FALSE;
    line.fTXContinueOnXoff = TRUE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    line.fRtsControl = RTS_CONTROL_DISABLE;
    line.fAbortOnError = FALSE;
}

LineSettings settingsOf(const DCB& line, const LineSettings& asked)
{
    LineSettings inForce = asked;
    inForce.baud = line.BaudRate;
    inForce.dataBits = line.ByteSize;
    inForce.parity = parityOf(line.Parity);
    inForce.stopBits = stopBitsOf(line.StopBits);
    return inForce;
}

// "COM12" alone names no device beyond COM9; the device namespace names them all.
std::wstring deviceName(const std::string& path)
{
    const bool bareComName = path.size() > 3 && _strnicmp(path.c_str(), "COM", 3) == 0
                             && path.find_first_not_of("0123456789", 3) == std::string::npos;
    return widened(bareComName ? "\\\\.\\" + path : path);
}

}  // namespace

OpenResult openWin32Device(const std::string& path, const LineSettings& s)
{
    if (s.stopBits == StopBits::OneAndHalf && s.dataBits != 5)
        return openFailed(refusedSetting(s, COM_FIELD_STOP_BITS));

    // No sharing: while this handle is open no other program gets the port.
    const HANDLE port = CreateFileW(deviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        return openFailed(openFailure(static_cast<int>(GetLastError()), path));
    }
    auto device = std::make_unique<Win32Device>(port);

    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(port, &line))
        return openFailed(lastFailure(COM_NOT_SERIAL));
    device->keepFound(line);
    makeRaw(line, s);
    if (!SetCommState(port, &line))
        return openFailed(refusedLastly(s, 0));
    if (!device->setTimeouts(0))
        return openFailed(refusedLastly(s, COM_FIELD_TIMEOUTS));

    DCB readBack{};
    readBack.DCBlength = sizeof readBack;
    GetCommState(port, &readBack);
    const LineSettings inForce = settingsOf(readBack, s);
    DWORD modemBits = 0;
    const bool hasModemLines = GetCommModemStatus(port, &modemBits) != 0;
    int note = hasModemLines ? 0 : COM_NO_MODEM_LINES;
    if (!(inForce == s)) {
        // A pseudo-terminal behind Wine keeps 8 bits without parity whatever
        // is asked, and so reads back 1.5 stop bits as 2: the line has one
        // switch for more than one stop bit, its length follows the data
        // bits. A real port that does not apply a setting is refused.
        const bool sameStopSwitch = (inForce.stopBits == StopBits::One) == (s.stopBits == StopBits::One);
        if (hasModemLines || inForce.baud != s.baud || !sameStopSwitch)
            return openFailed(notApplied(s, inForce));
        note = COM_NO_FRAMING;
    }

    device->setOutput(OutputLine::Dtr, false);
    device->setOutput(OutputLine::Rts, false);
    device->setBreak(false);
    return opened(std::move(device), s, inForce, note);
}

}  // namespace trmcom
