// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_settings.h"

#include <QSettings>

namespace viewsettings {

namespace {

const QString hexKey = QStringLiteral("decimalView/hex");

// Beside the COM numbers and the file send's choices.
QSettings remembered()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("telmur-terminal"),
                     QStringLiteral("view"));
}

}  // namespace

bool decimalViewHex() { return remembered().value(hexKey, false).toBool(); }

void rememberDecimalViewHex(bool hex)
{
    QSettings settings = remembered();
    settings.setValue(hexKey, hex);
}

}  // namespace viewsettings
