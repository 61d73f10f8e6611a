// SPDX-License-Identifier: GPL-3.0-or-later
// The TELMUR_COM<n> variables the terminal cannot use, said at start rather
// than found out at Open, or never: a number the window does not reach, a
// kind of port there is none of.
#pragma once

#include <QProcessEnvironment>
#include <QString>

// One line for stderr per such variable; empty when every one is usable.
QString environmentWarnings(const QProcessEnvironment& environment);
