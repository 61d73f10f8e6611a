// SPDX-License-Identifier: GPL-3.0-or-later
// Each of the library's outcomes as the window words it, in English (the
// source texts, C.UTF-8) and in German (de_DE.UTF-8), on a device whose
// path has blanks and a character beyond ASCII.
#include "outcome_words.h"
#include "translations.h"

#include <QTest>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Holds a table of outcomes with the exact English and German sentence expected for each, and
// checks the wording functions against it. made and notKept build an outcome from common defaults,
// which a row can then change in a lambda. cases lists the rows; the _data method turns each into
// one English and one German test row that carry the case's index. The test looks the case up
// again by that index, installs the language, and picks the wording function by the case's kind.
// The order of the table must therefore be the same on every call to cases.
const char* const device = "/dev/serial/by-id/usb-Prolific Müller-if00";

// Builds one set of line settings, for instance 1200 baud, 7, 'E' and "2", which the sentences
// show as 7E2. The empty braces fill stopBits with zeros and the copy leaves its last byte alone,
// so the text ends in a zero byte however long it is.
ComOutcomeLine lineOf(std::int32_t baud, std::int32_t dataBits, char parity, const char* stopBits)
{
    ComOutcomeLine line{baud, dataBits, parity, {}};
    std::strncpy(line.stopBits, stopBits, sizeof line.stopBits - 1);
    return line;
}

// Copies text into a fixed char array of an outcome, with the size N taken from the array itself,
// so a bare pointer does not compile as the target. strncpy fills the rest up to N - 1 with zeros,
// so a shorter text fully replaces an earlier one. It never writes the last byte: that must
// already be zero, as it is in an outcome from made. Longer text is cut by bytes.
template <std::size_t N> void put(char (&into)[N], const char* text) { std::strncpy(into, text, N - 1); }

// Builds the outcome the rows start from: COM2 on device, with 1200 baud and 7E2 asked for. more,
// if given, runs last and so may overwrite any of these defaults; a row names just the fields that
// matter to its sentence.
ComOutcome made(int code, const std::function<void(ComOutcome&)>& more = {})
{
    ComOutcome o{};
    o.code = code;
    o.comNumber = 2;
    put(o.device, device);
    o.asked = lineOf(1200, 7, 'E', "2");
    // The line reads back what was asked unless a row says otherwise. The row for a setting not
    // applied puts in 9600 baud, 8N1, so that both values show up in its sentence.
    o.settings = o.asked;
    if (more)
        more(o);
    return o;
}

// One row of the table: an outcome and the sentence expected for it in each language. Rows are
// brace lists filled in member order, so the two members with defaults come last and rows about a
// port can leave them out; a row that sets kind has to write {} for reopening first.
struct Case {
    const char* name;
    ComOutcome outcome;
    QString english;
    QString german;
    ComOutcome reopening{};
    // Picks the wording function the test calls. Port is the default, so a row for a log, a
    // number's meaning or the keeping of numbers has to name its kind, or it is worded as a port.
    enum Kind { Port, Log, Meaning, Keeping } kind = Port;
};

const QString com2 = QStringLiteral("COM2 = ") + QString::fromUtf8(device);

const char* const portsConf = "/home/Jörg Müller/.config/telmur-terminal/ports.conf";

// Why the COM numbers cannot be kept in portsConf.
ComOutcome notKept(int cause, const std::function<void(ComOutcome&)>& more = {})
{
    // more is captured by reference, which holds because made calls the lambda before it returns
    // and does not keep it. The row's own changes come last, after the common ones, so a row can
    // even clear the path again.
    return made(COM_NUMBERS_NOT_KEPT, [cause, &more](ComOutcome& o) {
        o.comNumber = -1;
        o.cause = cause;
        // The field named device carries the path of the numbers file in these outcomes, not a
        // serial device.
        put(o.device, portsConf);
        if (more)
            more(o);
    });
}

const QString cannotBeKept = QStringLiteral("COM numbers cannot be kept: ") + QString::fromUtf8(portsConf);
const QString nichtAufbewahrt =
    QStringLiteral("COM-Nummern können nicht aufbewahrt werden: ") + QString::fromUtf8(portsConf);
// Ends in a semicolon and a blank, so the advice that follows goes on in lower case. Rows that
// need other advice than moving the file away put their own behind this instead of using
// moveItAway.
const QString thisRunOnly = QStringLiteral(". Numbers given now last for this run only; ");
const QString diesenLauf = QStringLiteral(". Jetzt vergebene Nummern gelten nur für diesen Lauf; ");
// Built from thisRunOnly, so it has to stand below it: globals of one file are initialised from
// top to bottom, and higher up it would use a string not yet built.
const QString moveItAway = thisRunOnly + "move it away, and they are kept in a new file there.";
const QString beiseite =
    diesenLauf + "schieben Sie es beiseite, dann werden sie dort in einer neuen Datei aufbewahrt.";

// Builds the whole table anew on each call. Both the _data method and each test run call it, and
// they agree on a case by its position alone, so the content must not depend on anything that
// changes between calls, such as the language installed.
std::vector<Case> cases()
{
    const QString path = QString::fromUtf8(device);
    return {
        {"nothing", made(COM_NOTHING), "no port opened yet", "noch keine Schnittstelle geöffnet"},
        {"closed", made(COM_CLOSED), "COM2 closed", "COM2 geschlossen"},
        {"open, set by the environment",
         made(COM_OPEN, [](ComOutcome& o) { o.source = COM_SOURCE_ENVIRONMENT; }),
         com2 + ", 1200 baud, 7E2\nset by the environment (TELMUR_COM2)",
         com2 + ", 1200 Baud, 7E2\ndurch die Umgebung gesetzt (TELMUR_COM2)"},
        {"open, a pseudo-terminal without framing",
         made(COM_OPEN,
              [](ComOutcome& o) {
                  o.note = COM_NO_FRAMING;
                  // Only settings changes; asked stays 7E2. The sentence therefore shows 8N2 as
                  // the line in force and names 7E as what does not apply. The 2 stop bits are
                  // equal in both and are not mentioned as lost.
                  o.settings = lineOf(1200, 8, 'N', "2");
                  o.source = COM_SOURCE_COMMAND_LINE;
              }),
         com2
             + ", 1200 baud, 8N2 (a pseudo-terminal: no modem lines, and no data bits or parity, so 7E asked "
               "for "
               "does not apply)\nset on the command line (--port 2="
             + path + ")",
         com2
             + ", 1200 Baud, 8N2 (ein Pseudo-Terminal: keine Modemleitungen und weder Datenbits noch "
               "Parität, das "
               "verlangte 7E gilt also nicht)\nauf der Befehlszeile gesetzt (--port 2="
             + path + ")"},
        {"open, given the one adapter for this run",
         made(COM_OPEN,
              [](ComOutcome& o) {
                  o.flags = COM_JUST_GIVEN;
                  // In the row on a COM number's meaning this source is worded as remembered for
                  // this device. Here, with COM_JUST_GIVEN set, the sentence tells instead how
                  // COM2 came to the adapter and how long it lasts.
                  o.source = COM_SOURCE_REMEMBERED;
                  put(o.description, "Prolific PL2303");
              }),
         com2
             + " (Prolific PL2303), 1200 baud, 7E2\nnow COM2: it was the one adapter without a COM number, "
               "and keeps "
               "COM2 for this run only",
         com2
             + " (Prolific PL2303), 1200 Baud, 7E2\njetzt COM2: Er war der einzige Adapter ohne COM-Nummer "
               "und "
               "behält COM2 nur für diesen Lauf"},
        {"open, a server without RFC 2217",
         made(COM_OPEN,
              [](ComOutcome& o) {
                  o.note = COM_NOT_RFC2217;
                  o.source = COM_SOURCE_ENVIRONMENT;
              }),
         com2
             + ", 1200 baud, 7E2 asked for does not apply: the server speaks no RFC 2217, so it carries "
               "bytes "
               "only, with its own settings and no modem lines\nset by the environment (TELMUR_COM2)",
         com2
             + ", die verlangten 1200 Baud, 7E2 gelten nicht: Der Server spricht kein RFC 2217, er überträgt "
               "also "
               "nur Bytes, mit seinen eigenen Einstellungen und ohne Modemleitungen\ndurch die Umgebung "
               "gesetzt "
               "(TELMUR_COM2)"},
        {"a field of the mode string",
         made(COM_MODE_FIELD,
              [](ComOutcome& o) {
                  // Without a COM number the sentence starts straight with "cannot open". made has
                  // still filled in device, which must not show up.
                  o.comNumber = -1;
                  o.field = COM_FIELD_PARITY;
                  put(o.fieldText, "ö");
                  put(o.mode, "COM2:1200,ö,7,2");
              }),
         "cannot open: mode string \"COM2:1200,ö,7,2\": parity \"ö\" is not one of N, O, E, M, S. Correct "
         "that "
         "field in the window.",
         "kann nicht öffnen: Modus-Text \"COM2:1200,ö,7,2\": die Parität \"ö\" ist keins von N, O, E, M, S. "
         "Berichtigen Sie dieses Feld im Fenster."},
        {"no device of its own", made(COM_NO_DEVICE_OF_ITS_OWN),
         "COM2: no device of its own. Present: /dev/ttyUSB0 (FT232R), no COM number. Right-click the COM "
         "selector "
         "to give one of them COM2, or start with --port 2=DEVICE.",
         "COM2: kein eigenes Gerät. Vorhanden: /dev/ttyUSB0 (FT232R), ohne COM-Nummer. Klicken Sie mit der "
         "rechten "
         "Maustaste auf die COM-Auswahl, um einer davon COM2 zu geben, oder starten Sie mit --port 2=GERÄT."},
        {"no such device",
         made(COM_NO_SUCH_DEVICE, [](ComOutcome& o) { put(o.detail, "No such file or directory"); }),
         com2
             + ": no such device (No such file or directory). Present: /dev/ttyUSB0 (FT232R), no COM number. "
               "Right-click the COM selector to give one of them COM2, or start with --port 2=DEVICE.",
         com2
             + ": kein solches Gerät (No such file or directory). Vorhanden: /dev/ttyUSB0 (FT232R), ohne "
               "COM-Nummer. "
               "Klicken Sie mit der rechten Maustaste auf die COM-Auswahl, um einer davon COM2 zu geben, "
               "oder "
               "starten Sie mit --port 2=GERÄT."},
        {"busy, held by one program",
         made(COM_BUSY, [](ComOutcome& o) { put(o.holders, "minicom\t4242\n"); }),
         com2 + ": busy: minicom (pid 4242) holds it. Close that program and open again.",
         com2 + ": belegt: minicom (PID 4242) hält sie. Beenden Sie dieses Programm und öffnen Sie erneut."},
        {"busy, held by two programs",
         made(COM_BUSY, [](ComOutcome& o) { put(o.holders, "minicom\t4242\nscreen\t7\n"); }),
         com2 + ": busy: minicom (pid 4242) and screen (pid 7) hold it. Close those programs and open again.",
         com2
             + ": belegt: minicom (PID 4242) und screen (PID 7) halten sie. Beenden Sie diese Programme und "
               "öffnen "
               "Sie erneut."},
        {"busy, by a lock file",
         made(COM_BUSY,
              [](ComOutcome& o) {
                  o.flags = COM_HELD_BY_LOCK_FILE;
                  // Holders are one text with a line for each program: name, tab, process number,
                  // line feed. This one reads as minicom (pid 4242); two lines, as in an earlier
                  // row, are joined with "and" and turn the verb and the advice to the plural.
                  put(o.holders, "minicom\t4242\n");
                  put(o.lockFile, "/run/lock/LCK..ttyUSB0");
              }),
         com2
             + ": busy: minicom (pid 4242) holds it, by its lock file /run/lock/LCK..ttyUSB0. Close that "
               "program "
               "and open again.",
         com2
             + ": belegt: minicom (PID 4242) hält sie, über seine Sperrdatei /run/lock/LCK..ttyUSB0. Beenden "
               "Sie "
               "dieses Programm und öffnen Sie erneut."},
        {"busy, holder unknown", made(COM_BUSY),
         com2 + ": busy: another program holds it (sudo fuser -v " + path
             + " names it). Close that program and open again.",
         com2 + ": belegt: Ein anderes Programm hält sie (sudo fuser -v " + path
             + " nennt es). Beenden Sie dieses Programm und öffnen Sie erneut."},
        {"permission, the group plugdev",
         made(COM_PERMISSION,
              [](ComOutcome& o) {
                  // For a device path that is a link, ls needs -L to show the rights of the device
                  // rather than of the link, so the command becomes ls -lL. The next row has no
                  // such flag and expects ls -l.
                  o.flags = COM_THROUGH_LINK;
                  put(o.group, "plugdev");
              }),
         com2
             + ": permission denied: it belongs to the group plugdev, which this login is not in. Add your "
               "user to "
               "it (sudo usermod -aG plugdev $USER) and log in again. Check with: ls -lL "
             + path,
         com2
             + ": Zugriff verweigert: Sie gehört der Gruppe plugdev, in der diese Anmeldung nicht ist. "
               "Nehmen Sie "
               "Ihren Benutzer in sie auf (sudo usermod -aG plugdev $USER) und melden Sie sich neu an. "
               "Prüfen mit: "
               "ls -lL "
             + path},
        {"permission, only its owner",
         made(COM_PERMISSION,
              [](ComOutcome& o) {
                  o.flags = COM_ONLY_OWNER;
                  put(o.owner, "anna");
                  // A group is set although the sentence must not name it: with COM_ONLY_OWNER the
                  // group has no access to offer, so the owner is named and no usermod advice is
                  // given.
                  put(o.group, "dialout");
              }),
         com2 + ": permission denied: only its owner (anna) may use it. Check with: ls -l " + path,
         com2 + ": Zugriff verweigert: Nur ihr Eigentümer (anna) darf sie benutzen. Prüfen mit: ls -l "
             + path},
        {"not a serial device", made(COM_NOT_SERIAL),
         com2
             + ": this is not a serial device. Set TELMUR_COM2 to a serial device such as /dev/ttyUSB0, or "
               "right-click the COM selector to give COM2 one.",
         com2
             + ": dies ist kein serielles Gerät. Setzen Sie TELMUR_COM2 auf ein serielles Gerät wie "
               "/dev/ttyUSB0, "
               "oder klicken Sie mit der rechten Maustaste auf die COM-Auswahl, um COM2 eines zu geben."},
        {"cannot open", made(COM_CANNOT_OPEN, [](ComOutcome& o) { put(o.detail, "Too many open files"); }),
         com2 + ": cannot open: Too many open files.", com2 + ": kann nicht öffnen: Too many open files."},
        {"a setting refused", made(COM_SETTING_REFUSED, [](ComOutcome& o) { o.field = COM_FIELD_BAUD; }),
         com2 + ": the device refused 1200 baud. Choose a setting the device supports.",
         com2 + ": das Gerät hat 1200 Baud abgelehnt. Wählen Sie eine Einstellung, die das Gerät kann."},
        {"a setting not applied",
         made(COM_NOT_APPLIED, [](ComOutcome& o) { o.settings = lineOf(9600, 8, 'N', "1"); }),
         com2
             + ": the driver did not apply 1200 baud, 7E2, the line reads back 9600 baud, 8N1. Choose a "
               "setting "
               "the device supports.",
         com2
             + ": der Treiber hat 1200 Baud, 7E2 nicht übernommen, die Leitung meldet 9600 Baud, 8N1. Wählen "
               "Sie "
               "eine Einstellung, die das Gerät kann."},
        {"host not found",
         made(COM_HOST_NOT_FOUND,
              [](ComOutcome& o) {
                  // Takes the place of the default device, so the beginning is written out in the
                  // expected text instead of taken from com2.
                  put(o.device, "rfc2217://nirgends:4001");
                  put(o.host, "nirgends");
                  // System messages like this one are passed on as they are; the German sentence
                  // holds the same English words.
                  put(o.detail, "Name or service not known");
              }),
         "COM2 = rfc2217://nirgends:4001: cannot find the host \"nirgends\" (Name or service not known). "
         "Check the "
         "name, or give the server's IP address.",
         "COM2 = rfc2217://nirgends:4001: kann den Rechner \"nirgends\" nicht finden (Name or service not "
         "known). "
         "Prüfen Sie den Namen oder geben Sie die IP-Adresse des Servers an."},
        {"refused",
         made(COM_REFUSED,
              [](ComOutcome& o) {
                  put(o.device, "rfc2217://127.0.0.1:4001");
                  put(o.host, "127.0.0.1");
                  o.netPort = 4001;
              }),
         "COM2 = rfc2217://127.0.0.1:4001: the server refused the connection: nothing serves port 4001 on "
         "127.0.0.1. Start the serial server there (ser2net), or check the port number.",
         "COM2 = rfc2217://127.0.0.1:4001: der Server hat die Verbindung abgelehnt: Nichts bedient Port 4001 "
         "auf "
         "127.0.0.1. Starten Sie dort den seriellen Server (ser2net) oder prüfen Sie die Portnummer."},
        {"no answer",
         made(COM_NO_ANSWER,
              [](ComOutcome& o) {
                  put(o.device, "socket://[::1]:4001");
                  // The host is held without brackets, but in front of a port the sentence must
                  // show [::1]:4001, since the colons of the address would otherwise run into the
                  // one before the port.
                  put(o.host, "::1");
                  o.netPort = 4001;
                  o.seconds = 3;
              }),
         "COM2 = socket://[::1]:4001: no answer from [::1]:4001 within 3 seconds. Check that the machine is "
         "on and "
         "reachable, and the address.",
         "COM2 = socket://[::1]:4001: keine Antwort von [::1]:4001 binnen 3 Sekunden. Prüfen Sie, ob der "
         "Rechner "
         "eingeschaltet und erreichbar ist, und die Adresse."},
        {"dropped while setting up", made(COM_DROPPED, [](ComOutcome& o) { o.flags = COM_WHILE_SETTING_UP; }),
         com2
             + ": the server closed the connection while the port was being set up. It may serve someone "
               "else "
               "already.",
         com2
             + ": der Server hat die Verbindung geschlossen, während die Schnittstelle eingerichtet wurde. "
               "Vielleicht bedient er schon jemand anderen."},
        {"went away, reopening refused",
         made(COM_WENT_AWAY,
              [](ComOutcome& o) {
                  // code says what state the port is in, cause why it was lost. The cause stands
                  // in the parentheses after "went away", and the second outcome at the end of
                  // this row supplies the part about the latest try to reopen.
                  o.cause = COM_DROPPED;
                  // COM_NETWORK goes with the ending about a server that is reachable again. The
                  // next row, a device that hung up, has no such flag and asks the user to plug it
                  // back in.
                  o.flags = COM_NETWORK;
              }),
         com2
             + " went away (the server closed the connection). The latest try to reopen it: the server "
               "refused the "
               "connection: nothing serves port 4001 on 10.0.0.2. Start the serial server there (ser2net), "
               "or check "
               "the port number. The port reopens by itself with the same settings once the server is "
               "reachable "
               "again.",
         com2
             + " ist weg (der Server hat die Verbindung geschlossen). Der letzte Versuch, sie wieder zu "
               "öffnen: der "
               "Server hat die Verbindung abgelehnt: Nichts bedient Port 4001 auf 10.0.0.2. Starten Sie dort "
               "den "
               "seriellen Server (ser2net) oder prüfen Sie die Portnummer. Die Schnittstelle öffnet sich von "
               "selbst "
               "mit denselben Einstellungen wieder, sobald der Server wieder erreichbar ist.",
         made(COM_REFUSED,
              [](ComOutcome& o) {
                  // Only the reason of this second outcome goes into the sentence. Its own device
                  // is still the default from made, and no second beginning with COM2 may appear
                  // in the middle.
                  put(o.host, "10.0.0.2");
                  o.netPort = 4001;
              })},
        {"went away, hung up", made(COM_WENT_AWAY, [](ComOutcome& o) { o.cause = COM_HUNG_UP; }),
         com2
             + " went away (the device hung up). Plug it back in: the port reopens by itself with the same "
               "settings.",
         com2
             + " ist weg (das Gerät hat aufgelegt). Stecken Sie es wieder ein: Die Schnittstelle öffnet sich "
               "von "
               "selbst mit denselben Einstellungen wieder."},
        {"a COM number's meaning, present",
         made(COM_MEANS,
              [](ComOutcome& o) {
                  o.source = COM_SOURCE_REMEMBERED;
                  o.flags = COM_PRESENT;
              }),
         com2 + ", present\nremembered for this device",
         com2 + ", vorhanden\nfür dieses Gerät gemerkt",
         {},
         Case::Meaning},
        {"a COM number without a device, two adapters free",
         made(COM_NO_DEVICE_OF_ITS_OWN,
              [](ComOutcome& o) {
                  // Adapters are listed as path, tab, description, line feed. The second has an
                  // empty description, so its path stands without parentheses. That path is not
                  // among the ports the test passes as present, so the list has to come from this
                  // field.
                  put(o.adapters, "/dev/ttyUSB0\tFT232R\n/dev/serial/by-id/usb-Prolific Müller-if00\t\n");
              }),
         "COM2: no device of its own.\nAdapters without a COM number: /dev/ttyUSB0 (FT232R), " + path
             + ". Right-click to give one of them COM2.",
         "COM2: kein eigenes Gerät.\nAdapter ohne COM-Nummer: /dev/ttyUSB0 (FT232R), " + path
             + ". Klicken Sie mit der rechten Maustaste, um einem davon COM2 zu geben.",
         {},
         Case::Meaning},
        {"log, logging",
         made(COM_LOGGING, [](ComOutcome& o) { put(o.device, "/tmp/Empfang für Müller.log"); }),
         "logging received bytes to /tmp/Empfang für Müller.log",
         "empfangene Bytes werden in /tmp/Empfang für Müller.log aufgezeichnet",
         {},
         Case::Log},
        {"log, cannot open",
         made(COM_LOG_CANNOT_OPEN,
              [](ComOutcome& o) {
                  put(o.device, "/nicht da/x.log");
                  put(o.detail, "No such file or directory");
              }),
         "not logging: cannot open /nicht da/x.log for appending: No such file or directory",
         "keine Aufzeichnung: kann /nicht da/x.log nicht zum Anhängen öffnen: No such file or directory",
         {},
         Case::Log},
        {"log, a folder",
         made(COM_LOG_NOT_A_FILE,
              [](ComOutcome& o) {
                  put(o.device, "/tmp");
                  // The field member carries the kind of file here, not a part of the mode string.
                  // In the rows on kept numbers the same value reads as "a folder, not a file".
                  o.field = COM_FILE_FOLDER;
              }),
         "not logging: cannot open /tmp for appending: a folder is not a file, a FIFO or a character device",
         "keine Aufzeichnung: kann /tmp nicht zum Anhängen öffnen: ein Ordner ist weder eine Datei noch ein "
         "FIFO "
         "noch ein zeichenorientiertes Gerät",
         {},
         Case::Log},
        {"log, write failed",
         made(COM_LOG_WRITE_FAILED,
              [](ComOutcome& o) {
                  put(o.device, "/mnt/usb/x.log");
                  put(o.detail, "No space left on device");
                  // With this flag the sentence begins with "logging stopped", while the rows for
                  // a log that cannot be opened, which lack it, begin with "not logging".
                  o.flags = COM_LOG_STOPPED;
              }),
         "logging stopped: writing to /mnt/usb/x.log failed: No space left on device",
         "Aufzeichnung beendet: Schreiben in /mnt/usb/x.log fehlgeschlagen: No space left on device",
         {},
         Case::Log},
        {"log, reader gone",
         made(COM_LOG_READER_GONE,
              [](ComOutcome& o) {
                  put(o.device, "/tmp/fifo");
                  o.flags = COM_LOG_STOPPED;
              }),
         "logging stopped: the reader of /tmp/fifo went away",
         "Aufzeichnung beendet: Der Leser von /tmp/fifo ist weg",
         {},
         Case::Log},
        {"numbers kept",
         made(COM_NUMBERS_KEPT, [](ComOutcome& o) { put(o.device, portsConf); }),
         "COM numbers given to devices are kept in " + QString::fromUtf8(portsConf) + ".",
         "Den Geräten gegebene COM-Nummern werden in " + QString::fromUtf8(portsConf) + " aufbewahrt.",
         {},
         Case::Keeping},
        {"numbers not kept by this build",
         made(COM_NUMBERS_NOT_KEPT_BY_BUILD),
         "This build keeps no COM numbers: --port N=DEVICE or TELMUR_COM<n> name a device.",
         "Dieser Build bewahrt keine COM-Nummern auf: --port N=GERÄT oder TELMUR_COM<n> benennen ein Gerät.",
         {},
         Case::Keeping},
        {"numbers not kept: no configuration folder",
         notKept(COM_NO_CONFIGURATION_FOLDER, [](ComOutcome& o) { o.device[0] = '\0'; }),
         "COM numbers cannot be kept: there is no configuration folder (HOME is not set). Numbers given now "
         "last for this run only; set HOME, and they are kept in ~/.config/telmur-terminal.",
         "COM-Nummern können nicht aufbewahrt werden: Es gibt keinen Konfigurationsordner (HOME ist nicht "
         "gesetzt). Jetzt vergebene Nummern gelten nur für diesen Lauf; setzen Sie HOME, dann werden sie in "
         "~/.config/telmur-terminal aufbewahrt.",
         {},
         Case::Keeping},
        {"numbers not kept: unreadable",
         notKept(COM_FILE_UNREADABLE,
                 [](ComOutcome& o) {
                     o.systemError = 13;
                     put(o.detail, "Permission denied");
                 }),
         cannotBeKept + " cannot be read (Permission denied)" + moveItAway,
         nichtAufbewahrt + " kann nicht gelesen werden (Permission denied)" + beiseite,
         {},
         Case::Keeping},
        {"numbers not kept: a link to a folder",
         notKept(COM_FILE_NOT_REGULAR,
                 [](ComOutcome& o) {
                     // Two facts meet in one row: the path is a link, and what it leads to is a
                     // folder. The flag and fieldText give the part in parentheses, and field
                     // gives the rest. The next two rows set field alone, for a named pipe and for
                     // a device.
                     o.field = COM_FILE_FOLDER;
                     o.flags = COM_THROUGH_LINK;
                     put(o.fieldText, "/home/Jörg Müller/dotfiles/ports conf");
                 }),
         cannotBeKept + " (a link to /home/Jörg Müller/dotfiles/ports conf) is a folder, not a file"
             + moveItAway,
         nichtAufbewahrt
             + " (ein Verweis auf /home/Jörg Müller/dotfiles/ports conf) ist ein Ordner, keine Datei"
             + beiseite,
         {},
         Case::Keeping},
        {"numbers not kept: a named pipe",
         notKept(COM_FILE_NOT_REGULAR, [](ComOutcome& o) { o.field = COM_FILE_FIFO; }),
         cannotBeKept + " is a named pipe, not a file" + moveItAway,
         nichtAufbewahrt + " ist eine benannte Pipe, keine Datei" + beiseite,
         {},
         Case::Keeping},
        {"numbers not kept: a device",
         notKept(COM_FILE_NOT_REGULAR, [](ComOutcome& o) { o.field = COM_FILE_CHARACTER_DEVICE; }),
         cannotBeKept + " is a device, not a file" + moveItAway,
         nichtAufbewahrt + " ist ein Gerät, keine Datei" + beiseite,
         {},
         Case::Keeping},
        {"numbers not kept: too large",
         notKept(COM_FILE_TOO_LARGE),
         cannotBeKept + " is larger than the terminal's COM numbers ever are" + moveItAway,
         nichtAufbewahrt + " ist größer, als die COM-Nummern des Terminals je sind" + beiseite,
         {},
         Case::Keeping},
        {"numbers not kept: a link to nothing",
         notKept(COM_LINK_LEADS_NOWHERE,
                 [](ComOutcome& o) {
                     o.flags = COM_THROUGH_LINK;
                     // The target is shown as the link states it, relative, and not turned into a
                     // full path. The advice speaks of the link and of where it leads, so the row
                     // uses thisRunOnly and not moveItAway.
                     put(o.fieldText, "../dotfiles/ports.conf");
                 }),
         cannotBeKept + " (a link to ../dotfiles/ports.conf) leads nowhere" + thisRunOnly
             + "remove the link, or put the terminal's file where it leads.",
         nichtAufbewahrt + " (ein Verweis auf ../dotfiles/ports.conf) führt ins Leere" + diesenLauf
             + "entfernen Sie den Verweis, oder legen Sie die Datei des Terminals dorthin, wohin er führt.",
         {},
         Case::Keeping},
        {"numbers not kept: someone else's file",
         notKept(COM_FILE_FOREIGN, [](ComOutcome& o) { o.line = 6; }),
         cannotBeKept
             + " holds more than the terminal's COM numbers (line 6 is none of them), so the terminal leaves "
               "it "
               "as it is"
             + moveItAway,
         nichtAufbewahrt
             + " enthält mehr als die COM-Nummern des Terminals (Zeile 6 ist keine davon), daher lässt das "
               "Terminal sie, wie sie ist"
             + beiseite,
         {},
         Case::Keeping},
        {"numbers not kept: folder cannot be created",
         notKept(COM_FOLDER_NOT_MADE,
                 [](ComOutcome& o) { put(o.fieldText, "/home/Jörg Müller/.config/telmur-terminal"); }),
         cannotBeKept
             + " cannot be made (its folder /home/Jörg Müller/.config/telmur-terminal cannot be "
               "created)"
             + thisRunOnly + "check that folder's permissions.",
         nichtAufbewahrt
             + " kann nicht angelegt werden (ihr Ordner /home/Jörg Müller/.config/telmur-terminal "
               "lässt sich nicht erstellen)"
             + diesenLauf + "prüfen Sie die Rechte dieses Ordners.",
         {},
         Case::Keeping},
        {"numbers not kept: being changed",
         notKept(COM_FILE_LOCKED, [](ComOutcome& o) { put(o.lockFile, "ports.conf.lock"); }),
         cannotBeKept + " is being changed by another program (it holds ports.conf.lock)" + thisRunOnly
             + "try again, or check the folder's permissions.",
         nichtAufbewahrt + " wird gerade von einem anderen Programm geändert (es hält ports.conf.lock)"
             + diesenLauf + "versuchen Sie es erneut, oder prüfen Sie die Rechte des Ordners.",
         {},
         Case::Keeping},
        {"numbers not kept: cannot be locked",
         notKept(COM_FILE_NOT_LOCKABLE, [](ComOutcome& o) { put(o.lockFile, "ports.conf.lock"); }),
         cannotBeKept + " cannot be locked (ports.conf.lock cannot be made)" + thisRunOnly
             + "try again, or check the folder's permissions.",
         nichtAufbewahrt + " kann nicht gesperrt werden (ports.conf.lock lässt sich nicht anlegen)"
             + diesenLauf + "versuchen Sie es erneut, oder prüfen Sie die Rechte des Ordners.",
         {},
         Case::Keeping},
        {"numbers not kept: not written",
         notKept(COM_FILE_NOT_WRITTEN, [](ComOutcome& o) { put(o.detail, "No space left on device"); }),
         cannotBeKept + " could not be written (No space left on device)" + thisRunOnly
             + "make room on the disk, or check the permissions of the file and its folder.",
         nichtAufbewahrt + " konnte nicht geschrieben werden (No space left on device)" + diesenLauf
             + "schaffen Sie Platz auf dem Datenträger, oder prüfen Sie die Rechte der Datei und ihres "
               "Ordners.",
         {},
         Case::Keeping},
    };
}

}  // namespace

class OutcomeWordsTest : public QObject {
    Q_OBJECT
private slots:
    void wordsEachOutcome_data();
    void wordsEachOutcome();
};

void OutcomeWordsTest::wordsEachOutcome_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("said");
    const std::vector<Case> all = cases();
    for (int row = 0; row < static_cast<int>(all.size()); ++row) {
        const Case& c = all[static_cast<std::size_t>(row)];
        // addRow formats the name like printf, which keeps the two rows of a case apart by their
        // locale. The expected sentence goes along in a column; the outcome does not, and is found
        // again through row.
        QTest::addRow("C.UTF-8: %s", c.name) << QLocale(QLocale::C) << row << c.english;
        QTest::addRow("de_DE.UTF-8: %s", c.name)
            << QLocale(QLocale::German, QLocale::Germany) << row << c.german;
    }
}

void OutcomeWordsTest::wordsEachOutcome()
{
    QFETCH(QLocale, locale);
    QFETCH(int, row);
    QFETCH(QString, said);
    // The wording functions take no locale, so the language has to be in place before they are
    // called. The object stays alive to the end of the test run, past the last wording call.
    Translations translations(locale);
    translations.install();
    // A copy, not a reference: the vector returned by cases is gone at the end of this statement,
    // and a reference into it would dangle.
    const Case c = cases()[static_cast<std::size_t>(row)];
    // The ports said to be present. Of the two, only /dev/ttyUSB0 shows up in the expected
    // sentences, so the loopback plug has to be left out of the list shown to the user.
    const QList<ListedPort> present{{"/dev/ttyUSB0", "", "FT232R", {}},
                                    {"loop://", "", "the loopback plug", {}}};
    // Exactly one wording function runs for a case; Port is what remains at the end of the chain.
    // Only the meaning and port wordings are given the list of present ports, and only the port
    // wording the reopening outcome.
    const QString shown = c.kind == Case::Log       ? OutcomeWords::log(c.outcome, false)
                          : c.kind == Case::Meaning ? OutcomeWords::comMeaning(c.outcome, present)
                          : c.kind == Case::Keeping ? OutcomeWords::keeping(c.outcome)
                                                    : OutcomeWords::port(c.outcome, c.reopening, present);
    QCOMPARE(shown, said);
    // listsPresentPorts has to agree with the sentence itself. The search text includes the
    // description because the row for a device that is not serial names /dev/ttyUSB0 as an example
    // without listing it. Other kinds are left out: the row with two free adapters contains the
    // same text, but from its own adapters field.
    if (c.kind == Case::Port)
        QCOMPARE(OutcomeWords::listsPresentPorts(c.outcome), shown.contains("/dev/ttyUSB0 (FT232R)"));
}

// Qt installs translators on the application object, so this test needs the macro that makes one,
// not QTEST_APPLESS_MAIN.
QTEST_MAIN(OutcomeWordsTest)
#include "test_outcome_words.moc"
