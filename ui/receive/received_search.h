// SPDX-License-Identifier: GPL-3.0-or-later
// The received bytes as a byte search reads them: chunk by chunk, where the
// receive poll stored them.
#pragma once

#include "byte_search.h"
#include "received_bytes.h"

// The bytes must outlive the search, and stay uncleared while it runs.
inline bytesearch::StoredBytes storedBytes(const ReceivedBytes& bytes)
{
    return {bytes.size(), [&bytes](qint64 position) {
                const qsizetype chunk = position / ReceivedBytes::chunkSize;
                return bytesearch::Run{chunk * ReceivedBytes::chunkSize, bytes.chunk(chunk)};
            }};
}
