// SPDX-License-Identifier: GPL-3.0-or-later
// What a person types into a view's find field, as bytes or as the message
// the field shows.
#include "find_query.h"
#include "window_language.h"

#include <QTest>

// Feeds findQuery a table of typed texts and compares both halves of its answer, the pattern in
// bytes and the message. Each row gives the form, the text, whether the view is empty, and what is
// expected; a row that expects a message expects an empty pattern with it. The rows are grouped by
// form, with the empty view last. FindForm is declared to the meta type system here so that it can
// serve as a column of that table.
Q_DECLARE_METATYPE(FindForm)

class FindQueryTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheTypedText_data();
    void readsTheTypedText();
};

void FindQueryTest::readsTheTypedText_data()
{
    QTest::addColumn<FindForm>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("viewEmpty");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QString>("error");

    const auto text = FindForm::Text;
    const auto decimal = FindForm::Decimal;
    const auto hex = FindForm::Hex;
    const QByteArray none;

    QTest::newRow("text") << text << "OK 1" << false << QByteArray("OK 1") << "";
    // Blanks are bytes to look for in text, while the number forms use them only as separators.
    QTest::newRow("text: blanks are searched") << text << "  " << false << QByteArray("  ") << "";
    // In Windows-1252 the euro sign is the single byte 80. The literal is split so that the e does
    // not join the hex escape before it.
    QTest::newRow("text: umlaut and euro in the code page") << text << u"Größe €"_qs << false
                                                            << QByteArray("Gr\xf6\xdf"
                                                                          "e \x80")
                                                            << "";
    QTest::newRow("text: CR box is code 13") << text << u"OK␍"_qs << false << QByteArray("OK\r") << "";
    // The box for a code below 32 is U+2400 plus the code, but the one for 127 is U+2421, so DEL
    // needs a case of its own.
    QTest::newRow("text: every box as the view copies it")
        << text << u"␁␉␊␛␟␡"_qs << false << QByteArray("\x01\x09\x0a\x1b\x1f\x7f") << "";
    // Windows-1252 assigns no character to 81, yet the code must pass as its own byte and not be
    // refused.
    QTest::newRow("text: an undefined code as the view copies it")
        << text << QString(QChar(0x81)) << false << QByteArray("\x81") << "";
    // Encoders often put a question mark for what they cannot encode; a typed one must not be
    // mistaken for that.
    QTest::newRow("text: a question mark is one") << text << "?" << false << QByteArray("?") << "";
    QTest::newRow("text: outside the code page")
        << text << u"a→b"_qs << false << none << u"„→“ gibt es in Windows-1252 nicht"_qs;
    // The emoji takes two UTF-16 units. A message built from one of them would show half a
    // character.
    QTest::newRow("text: an emoji named whole")
        << text << u"a😀"_qs << false << none << u"„😀“ gibt es in Windows-1252 nicht"_qs;
    QTest::newRow("text: empty") << text << "" << false << none << "Bitte einen Suchtext eingeben";

    QTest::newRow("decimal: CR LF") << decimal << "13 10" << false << QByteArray("\r\n") << "";
    // The length is given because the first byte is 0 and would otherwise end the literal. Leading
    // zeros are allowed: 007 is 7.
    QTest::newRow("decimal: any blanks")
        << decimal << u"  0\t255  007 "_qs << false << QByteArray("\0\xff\x07", 3) << "";
    // One bad number refuses the whole text: the valid 13 before it does not come back as a
    // shorter pattern.
    QTest::newRow("decimal: too large") << decimal << "13 300" << false << none << u"„300“ ist kein Byte"_qs;
    // Too large even for 64 bits, so a conversion that overflows must still lead to the message
    // about the range.
    QTest::newRow("decimal: far too large")
        << decimal << "99999999999999999999" << false << none << u"„99999999999999999999“ ist kein Byte"_qs;
    // A sign makes it a number out of range, not a word with wrong characters, hence the other
    // message.
    QTest::newRow("decimal: negative") << decimal << "-1" << false << none << u"„-1“ ist kein Byte"_qs;
    QTest::newRow("decimal: letters")
        << decimal << "13 ab" << false << none << u"„ab“ ist keine Zahl von 0 bis 255"_qs;
    QTest::newRow("decimal: a comma is no blank")
        << decimal << "13,10" << false << none << u"„13,10“ ist keine Zahl von 0 bis 255"_qs;
    QTest::newRow("decimal: hex is not decimal")
        << decimal << "0D" << false << none << u"„0D“ ist keine Zahl von 0 bis 255"_qs;
    QTest::newRow("decimal: blanks only")
        << decimal << "   " << false << none << "Bitte einen Suchtext eingeben";

    QTest::newRow("hex: pairs") << hex << "0D 0A" << false << QByteArray("\r\n") << "";
    QTest::newRow("hex: run together, any case") << hex << "0d0A ff" << false << QByteArray("\r\n\xff") << "";
    // Digits are paired within each group, and the message names the group that is odd, not the
    // whole text.
    QTest::newRow("hex: odd count") << hex << "0D 0" << false << none
                                    << u"„0“ hat eine ungerade Anzahl Hex-Ziffern (zwei je Byte)"_qs;
    QTest::newRow("hex: odd run") << hex << "0D0" << false << none
                                  << u"„0D0“ hat eine ungerade Anzahl Hex-Ziffern (zwei je Byte)"_qs;
    // Two characters, so the count is even and only the check of the digits can refuse it.
    QTest::newRow("hex: not a digit") << hex << "0G" << false << none << u"„0G“ ist keine Hexadezimalzahl"_qs;
    QTest::newRow("hex: no prefix") << hex << "0x0D" << false << none
                                    << u"„0x0D“ ist keine Hexadezimalzahl"_qs;
    QTest::newRow("hex: empty") << hex << "" << false << none << "Bitte einen Suchtext eingeben";

    QTest::newRow("empty view, text")
        << text << "a" << true << none << "Die Ansicht ist leer: nichts zu durchsuchen";
    // 300 would be refused in any view; the empty view is reported first.
    QTest::newRow("empty view, decimal")
        << decimal << "300" << true << none << "Die Ansicht ist leer: nichts zu durchsuchen";
}

void FindQueryTest::readsTheTypedText()
{
    QFETCH(FindForm, form);
    QFETCH(QString, typed);
    QFETCH(bool, viewEmpty);
    QFETCH(QByteArray, pattern);
    QFETCH(QString, error);
    const FindQuery query = findQuery(form, typed, viewEmpty);
    // The message is compared first because a failed QCOMPARE ends the test, and the message tells
    // more than an empty pattern.
    QCOMPARE(query.error, error);
    QCOMPARE(query.pattern, pattern);
}

// An application, so that the German catalogue is loaded as the program loads it.
QTEST_GUILESS_MAIN(FindQueryTest)
#include "test_find_query.moc"
