// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a server sends: the client must not crash, must keep its memory
// bounded and must let through as data only bytes that came as data.
#include "telnet_com_port.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    if (size == 0)
        return 0;
    trmcom::TelnetComPort telnet;
    // The first byte cuts the rest into reads of different lengths and
    // says what the terminal does between them.
    const std::size_t chunk = 1 + input[0] % 64;
    const std::uint8_t actions = input[0];
    std::span<const std::uint8_t> rest(input + 1, size - 1);
    std::vector<std::uint8_t> data;
    std::size_t plainBytes = 0;  // bytes that are not IAC: an upper bound on data
    for (std::uint8_t b : rest)
        plainBytes += b != trmcom::telnet::Iac;
    if (actions & 0x80)
        telnet.purgeData();
    while (!rest.empty()) {
        const auto piece = rest.first(std::min(chunk, rest.size()));
        const std::size_t queuedBefore = telnet.toSend().size();
        telnet.receive(piece, data);
        // What the server asks for is answered only up to a bound; what the
        // terminal itself sends the caller drains.
        if (telnet.toSend().size() > std::max<std::size_t>(queuedBefore, 4096 + 3))
            std::abort();
        rest = rest.subspan(piece.size());
        if (actions & 0x40)
            telnet.sendData(piece[0]);
        if (actions & 0x20)
            telnet.setControl(trmcom::TelnetComPort::DtrOn);
        if (actions & 0x08 && piece.size() >= 4) {
            // Settings as odd as a mode string allows, 255s in the baud rate among them.
            const trmcom::LineSettings asked{2,
                                             std::uint32_t(piece[0]) << 24 | std::uint32_t(piece[1]) << 16
                                                 | std::uint32_t(piece[2]) << 8 | piece[3],
                                             "NOEMS"[piece[0] % 5], 5 + piece[1] % 4,
                                             trmcom::StopBits(piece[2] % 3)};
            telnet.requestSettings(asked);
            telnet.setModemStateMask(piece[3]);
            telnet.setLineStateMask(piece[2]);
            (void)trmcom::TelnetComPort::answeredSettings(telnet.answers(), asked);
        }
        if (actions & 0x10)
            telnet.toSend().clear();
    }
    // Each data byte came as a byte of its own or as a doubled 255.
    const std::size_t iacs = size - 1 - plainBytes;
    if (data.size() > plainBytes + iacs / 2)
        std::abort();
    const int modem = telnet.modemState();
    if (modem < -1 || modem > 255)
        std::abort();
    (void)trmcom::TelnetComPort::answeredSettings(telnet.answers(), trmcom::LineSettings{});

    // However the stream is cut into reads, it means the same.
    trmcom::TelnetComPort whole, split;
    std::vector<std::uint8_t> wholeData, splitData;
    const std::span<const std::uint8_t> stream(input + 1, size - 1);
    whole.receive(stream, wholeData);
    for (std::size_t i = 0; i < stream.size(); ++i)
        split.receive(stream.subspan(i, 1), splitData);
    const auto& a = whole.answers();
    const auto& b = split.answers();
    if (wholeData != splitData || whole.toSend() != split.toSend() || whole.modemState() != split.modemState()
        || a.baud != b.baud || a.dataSize != b.dataSize || a.parity != b.parity || a.stopSize != b.stopSize
        || whole.comPortAgreed() != split.comPortAgreed())
        std::abort();
    return 0;
}
