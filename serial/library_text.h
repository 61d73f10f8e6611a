// SPDX-License-Identifier: GPL-3.0-or-later
// A text the serial-port library writes into the caller's buffer, asked
// again with room enough when it says there was more.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// call(text, size) writes at most size bytes and returns how long the whole
// text is (or anything smaller when it fit).
template <typename Call> QString libraryText(Call call)
{
    QByteArray text(4096, '\0');
    const std::int32_t needed = call(text.data(), static_cast<std::int32_t>(text.size()));
    if (needed >= text.size()) {
        text.resize(needed + 1);
        call(text.data(), static_cast<std::int32_t>(text.size()));
    }
    return QString::fromUtf8(text.constData());
}
