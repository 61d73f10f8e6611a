// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_outcome.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

namespace trmcom {

// The system's own words for an error, without its trailing full stop.
std::string systemText(int code)
{
    const auto error = static_cast<DWORD>(code);
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string utf8;
    if (length > 0) {
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
    }
    LocalFree(text);
    while (!utf8.empty()
           && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ' || utf8.back() == '.'))
        utf8.pop_back();
    return (utf8.empty() ? "error" : utf8) + " (" + std::to_string(error) + ")";
}

Outcome openFailure(int error, const std::string& path)
{
    Outcome why;
    switch (static_cast<DWORD>(error)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: why = outcomeOf(COM_NO_SUCH_DEVICE); break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // Windows answers "access denied" for a port that another program has open.
        why = outcomeOf(COM_BUSY);
        break;
    default: why = outcomeOf(COM_CANNOT_OPEN); break;
    }
    why.device = path;
    why.systemError = error;
    why.detail = systemText(error);
    return why;
}

Outcome goneFailure(int error)
{
    switch (static_cast<DWORD>(error)) {
    case ERROR_BAD_COMMAND:
    case ERROR_ACCESS_DENIED:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:  // Wine's word for a pseudo-terminal whose far end closed
        return systemOutcome(COM_UNPLUGGED, error, systemText(error));
    default: return systemOutcome(COM_SYSTEM_ERROR, error, systemText(error));
    }
}

Outcome settingFailure(int code, int error) { return systemOutcome(code, error, systemText(error)); }

Outcome connectFailure(int error) { return systemOutcome(COM_CANNOT_CONNECT, error, systemText(error)); }

// The log's file goes through the C runtime, whose errno is the C library's.
Outcome logFailure(int code, int error) { return systemOutcome(code, error, std::strerror(error)); }

}  // namespace trmcom
