// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

// Loads two catalogues for one locale and installs those that hold anything. A failed load leaves
// its translator empty, which install() checks, so the results are not needed here.
Translations::Translations(const QLocale& locale)
{
    // The program carries its catalogues; Qt's come with Qt's own package.
    [[maybe_unused]] const bool own = own_.load(locale, QStringLiteral("telmur-terminal"),
                                                QStringLiteral("_"), QStringLiteral(":/translations"));
    [[maybe_unused]] const bool qt = qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                              QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void Translations::install()
{
    // Qt asks the translator installed last first, so the program's own texts go before Qt's.
    if (!qt_.isEmpty())
        QCoreApplication::installTranslator(&qt_);
    if (!own_.isEmpty())
        QCoreApplication::installTranslator(&own_);
}
