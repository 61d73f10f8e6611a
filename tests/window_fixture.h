// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh window over a fresh fake library, with the program-wide state as
// at program start.
#pragma once

#include "Telmur_trm5.h"
#include "fake_trmcom.h"
#include "window_language.h"

#include <memory>

inline std::unique_ptr<TForm1> freshWindow()
{
    ComNumber = ByteEntry = BinLine = TextLine = TimeoutValue = 0;
    fake::reset();
    return std::make_unique<TForm1>();
}
