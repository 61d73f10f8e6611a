// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts in the language the test's locale names (LC_ALL, set
// by ctest), loaded as the program loads them at start.
#pragma once

#include "translations.h"

#include <QCoreApplication>

namespace {

void loadWindowLanguage()
{
    static Translations translations;
    translations.install();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(loadWindowLanguage)
