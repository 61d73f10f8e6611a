// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own texts and Qt's (its file dialog, message boxes, the
// editing menus of text fields) in the language the user's locale asks for.
// The sources are English; a locale without a catalogue keeps them.
#pragma once

#include <QLocale>
#include <QTranslator>

class Translations {
public:
    explicit Translations(const QLocale& locale = QLocale::system());
    // Into the application that runs now; again for each one that follows.
    void install();

private:
    QTranslator own_;
    QTranslator qt_;
};
