// SPDX-License-Identifier: GPL-3.0-or-later
// What a person types into a receive view's find field, read as the bytes to
// search for, or the reason nothing can be searched, in the words the field
// shows.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The form a view shows its bytes in, and so the form its search is typed in.
enum class FindForm {
    Text,     // characters of the code page; a control code as its picture (␍ for 13)
    Decimal,  // whole numbers 0 to 255 between blanks ("13 10")
    Hex,      // two hex digits a byte, blanks between bytes optional ("0D 0A", "0d0a")
};

struct FindQuery {
    QByteArray pattern;
    QString error;  // empty when `pattern` holds the bytes to search for
    bool ok() const { return error.isEmpty(); }
};

// Each character is the byte the text view shows it for: a control picture
// (as the view copies it) its control code, any other character its code in
// Windows-1252.
FindQuery textQuery(QStringView typed);
FindQuery decimalQuery(QStringView typed);
FindQuery hexQuery(QStringView typed);

// The query in a view's form; an empty view or an empty text is refused
// before the text is read.
FindQuery findQuery(FindForm form, QStringView typed, bool viewEmpty);
