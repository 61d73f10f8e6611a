<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Announcement</name>
    <message>
        <source>[%1 characters left out]</source>
        <translation>[%1 Zeichen ausgelassen]</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>a port name such as COM12, or loop://</source>
        <translation>ein Portname wie COM12 oder loop://</translation>
    </message>
    <message>
        <source>a path, loop://, rfc2217://HOST:PORT or socket://HOST:PORT</source>
        <translation>ein Pfad, loop://, rfc2217://HOST:PORT oder socket://HOST:PORT</translation>
    </message>
    <message>
        <source>Shows this help and exits.</source>
        <translation>Zeigt diese Hilfe und beendet sich.</translation>
    </message>
    <message>
        <source>Shows the name and version and exits.</source>
        <translation>Zeigt Name und Version und beendet sich.</translation>
    </message>
    <message>
        <source>Makes COM number N (0 to 7) mean DEVICE (%1) for this run, before TELMUR_COM&lt;N&gt; and the remembered numbers. Repeatable.</source>
        <translation>Lässt die COM-Nummer N (0 bis 7) für diesen Lauf GERÄT (%1) bedeuten, vor TELMUR_COM&lt;N&gt; und den gemerkten Nummern. Wiederholbar.</translation>
    </message>
    <message>
        <source>N=DEVICE</source>
        <translation>N=GERÄT</translation>
    </message>
    <message>
        <source>Lists the COM numbers, devices and descriptions, and exits.</source>
        <translation>Listet die COM-Nummern, Geräte und Beschreibungen auf und beendet sich.</translation>
    </message>
    <message>
        <source>Appends every received byte, raw and unchanged, to FILE (never truncating it). The status tool tip says where it logs.</source>
        <translation>Hängt jedes empfangene Byte roh und unverändert an DATEI an (ohne sie je zu kürzen). Der Tooltip des Status sagt, wohin protokolliert wird.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Try &apos;telmur-terminal --help&apos; for the options.</source>
        <translation>»telmur-terminal --help« zeigt die Optionen.</translation>
    </message>
    <message>
        <source>Serial-line terminal for TELMUR boards.</source>
        <translation>Terminal für die serielle Leitung zu TELMUR-Platinen.</translation>
    </message>
    <message>
        <source>DEVICE</source>
        <translation>GERÄT</translation>
    </message>
    <message>
        <source>Makes COM%1, the number the window starts with, mean DEVICE for this run, as --port %1=DEVICE does.</source>
        <translation>Lässt COM%1, die Nummer, mit der das Fenster beginnt, für diesen Lauf GERÄT bedeuten, wie --port %1=GERÄT.</translation>
    </message>
    <message>
        <source>[DEVICE]</source>
        <translation>[GERÄT]</translation>
    </message>
    <message>
        <source>one DEVICE at most, for COM%1 (&apos;%2&apos; and &apos;%3&apos; given); give other COM numbers theirs with --port N=DEVICE</source>
        <translation>höchstens ein GERÄT, für COM%1 (»%2« und »%3« angegeben); anderen COM-Nummern ihres mit --port N=GERÄT geben</translation>
    </message>
    <message>
        <source>--log needs a file name</source>
        <translation>--log braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--port %1: expected N=DEVICE with N from 0 to 7, e.g. --port 2=/dev/ttyUSB0</source>
        <translation>--port %1: erwartet N=GERÄT mit N von 0 bis 7, z. B. --port 2=/dev/ttyUSB0</translation>
    </message>
    <message>
        <source>both DEVICE (%1) and --port %2 say what COM%3 means; give one of them</source>
        <translation>sowohl GERÄT (%1) als auch --port %2 sagen, was COM%3 bedeutet; nur eines davon angeben</translation>
    </message>
    <message>
        <source>telmur-terminal: cannot reach the X display &apos;%1&apos; that DISPLAY names; set DISPLAY (or WAYLAND_DISPLAY) to a running display
</source>
        <translation>telmur-terminal: die X-Anzeige »%1«, die DISPLAY nennt, ist nicht erreichbar; DISPLAY (oder WAYLAND_DISPLAY) auf eine laufende Anzeige setzen
</translation>
    </message>
    <message>
        <source>telmur-terminal: cannot reach the Wayland display &apos;%1&apos; that WAYLAND_DISPLAY names; set WAYLAND_DISPLAY (or DISPLAY) to a running display
</source>
        <translation>telmur-terminal: die Wayland-Anzeige »%1«, die WAYLAND_DISPLAY nennt, ist nicht erreichbar; WAYLAND_DISPLAY (oder DISPLAY) auf eine laufende Anzeige setzen
</translation>
    </message>
    <message>
        <source>telmur-terminal: no display to show the window on; set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), e.g. by logging in with ssh -X
</source>
        <translation>telmur-terminal: keine Anzeige für das Fenster; DISPLAY (X11) oder WAYLAND_DISPLAY (Wayland) setzen, z. B. durch Anmelden mit ssh -X
</translation>
    </message>
    <message>
        <source>%1 is not used: the window&apos;s COM numbers go from 0 to 7 (TELMUR_COM0 to TELMUR_COM7)</source>
        <translation>%1 wird nicht verwendet: die COM-Nummern des Fensters gehen von 0 bis 7 (TELMUR_COM0 bis TELMUR_COM7)</translation>
    </message>
    <message>
        <source>Appends each received chunk to FILE as one line, beside --log or alone: the local time it arrived, to the millisecond, then its bytes in hex:
&quot;2026-12-24 11:20:14.123  48 49 0D 0A&quot;.</source>
        <translation>Hängt jeden empfangenen Block als eine Zeile an DATEI an, neben --log oder allein: die Ortszeit seines Eintreffens auf die Millisekunde, dann seine Bytes hexadezimal:
&quot;2026-12-24 11:20:14.123  48 49 0D 0A&quot;.</translation>
    </message>
    <message>
        <source>--log-timestamps needs a file name</source>
        <translation>--log-timestamps braucht einen Dateinamen</translation>
    </message>
</context>
<context>
    <name>CompactView</name>
    <message>
        <source>&amp;Hexadecimal</source>
        <translation>&amp;Hexadezimal</translation>
    </message>
</context>
<context>
    <name>FileSend</name>
    <message>
        <source>%1 bytes/s</source>
        <translation>%1 Bytes/s</translation>
    </message>
    <message>
        <source>under %1 s</source>
        <translation>unter %1 s</translation>
    </message>
    <message>
        <source>about %1</source>
        <translation>etwa %1</translation>
    </message>
    <message>
        <source>Send &amp;Numbers from File…</source>
        <translation>&amp;Zahlen aus Datei senden…</translation>
    </message>
    <message>
        <source>Sends each number (0 to 255) of a text file as one byte</source>
        <translation>Sendet jede Zahl (0 bis 255) einer Textdatei als ein Byte</translation>
    </message>
    <message>
        <source>Send &amp;File…</source>
        <translation>&amp;Datei senden…</translation>
    </message>
    <message>
        <source>Sends the bytes of a file as they are stored</source>
        <translation>Sendet die Bytes einer Datei, wie sie gespeichert sind</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <source>searching…</source>
        <translation>sucht…</translation>
    </message>
    <message>
        <source>Reached the end, continued from the start</source>
        <translation>Am Ende angekommen, von vorn gesucht</translation>
    </message>
    <message>
        <source>Reached the start, continued from the end</source>
        <translation>Am Anfang angekommen, von hinten gesucht</translation>
    </message>
    <message>
        <source>no match</source>
        <translation>kein Treffer</translation>
    </message>
    <message>
        <source>Search stopped</source>
        <translation>Suche abgebrochen</translation>
    </message>
    <message>
        <source>matches: %1</source>
        <translation>%1 Treffer</translation>
    </message>
</context>
<context>
    <name>FindField</name>
    <message>
        <source>Insert &amp;Control Code</source>
        <translation>&amp;Steuerzeichen einfügen</translation>
    </message>
</context>
<context>
    <name>FindQuery</name>
    <message>
        <source>Please type a text to find</source>
        <translation>Bitte einen Suchtext eingeben</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>%1 is not a number from 0 to 255</source>
        <translation>%1 ist keine Zahl von 0 bis 255</translation>
    </message>
    <message>
        <source>%1 is not a byte</source>
        <translation>%1 ist kein Byte</translation>
    </message>
    <message>
        <source>%1 is not a hexadecimal number</source>
        <translation>%1 ist keine Hexadezimalzahl</translation>
    </message>
    <message>
        <source>%1 has an odd number of hex digits (two for each byte)</source>
        <translation>%1 hat eine ungerade Anzahl Hex-Ziffern (zwei je Byte)</translation>
    </message>
    <message>
        <source>%1 is not in Windows-1252</source>
        <translation>%1 gibt es in Windows-1252 nicht</translation>
    </message>
    <message>
        <source>The view is empty: nothing to search</source>
        <translation>Die Ansicht ist leer: nichts zu durchsuchen</translation>
    </message>
</context>
<context>
    <name>PortListing</name>
    <message>
        <source>in any socket: %1</source>
        <translation>in jeder Buchse: %1</translation>
    </message>
    <message>
        <source>No COM number yet:</source>
        <translation>Noch ohne COM-Nummer:</translation>
    </message>
    <message>
        <source>No serial port is present.</source>
        <translation>Kein serieller Port vorhanden.</translation>
    </message>
    <message>
        <source>Give a port a COM number with --port N=DEVICE, or in the window: right-click the COM selector (or press its menu key) and pick the port.</source>
        <translation>Einem Port eine COM-Nummer geben: mit --port N=GERÄT, oder im Fenster mit einem Rechtsklick auf die COM-Auswahl (oder ihrer Menütaste) und dem Port.</translation>
    </message>
</context>
<context>
    <name>SaveAs</name>
    <message>
        <source>%1 could not be saved: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>SendProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 of %2 bytes sent</source>
        <translation>%1 von %2 Bytes gesendet</translation>
    </message>
    <message>
        <source>%1, %2 left</source>
        <translation>%1, noch %2</translation>
    </message>
    <message>
        <source>Measuring the rate…</source>
        <translation>Rate wird gemessen…</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 von %2 Bytes</translation>
    </message>
    <message>
        <source>done: %1 bytes sent</source>
        <translation>fertig: %1 Bytes gesendet</translation>
    </message>
    <message>
        <source>stopped after %1</source>
        <translation>abgebrochen nach %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>in %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>SendQuestion</name>
    <message>
        <source>Send Numbers from File</source>
        <translation>Zahlen aus Datei senden</translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>Datei senden</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>%1 bytes, one for each number (the file: %2 bytes of text)</source>
        <translation>%1 Bytes, eines je Zahl (die Datei: %2 Bytes Text)</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Pause after each &amp;byte:</source>
        <translation>Pause nach jedem &amp;Byte:</translation>
    </message>
    <message>
        <source>Pause after each &amp;line end:</source>
        <translation>Pause nach jedem &amp;Zeilenende:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 at %2 baud and %3 bits per byte</source>
        <translation>%1 bei %2 Baud und %3 Bit je Byte</translation>
    </message>
</context>
<context>
    <name>SendSource</name>
    <message>
        <source>Line %1, column %2: “%3” is not a number from 0 to 255</source>
        <translation>Zeile %1, Spalte %2: „%3“ ist keine Zahl von 0 bis 255</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be read further: %2</source>
        <translation>%1 konnte nicht weiter gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is empty: nothing to send.</source>
        <translation>%1 ist leer: nichts zu senden.</translation>
    </message>
    <message>
        <source>%1 holds no numbers: nothing to send.</source>
        <translation>%1 enthält keine Zahlen: nichts zu senden.</translation>
    </message>
    <message>
        <source>%1 became shorter while it was sent.</source>
        <translation>%1 ist beim Senden kürzer geworden.</translation>
    </message>
    <message>
        <source> (the file changed since it was checked)</source>
        <translation> (die Datei hat sich seit dem Prüfen geändert)</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>%1 is free for this run only.</source>
        <translation>%1 ist nur für diesen Lauf freigegeben.</translation>
    </message>
    <message>
        <source>%1 = %2 holds for this run only.</source>
        <translation>%1 = %2 gilt nur für diesen Lauf.</translation>
    </message>
    <message>
        <source>%1 is no longer present; %2 stays as it was.</source>
        <translation>%1 ist nicht mehr vorhanden; %2 bleibt, wie es war.</translation>
    </message>
    <message>
        <source>No serial port is present</source>
        <translation>Kein serieller Port vorhanden</translation>
    </message>
    <message>
        <source>Free COM%1</source>
        <translation>COM%1 freigeben</translation>
    </message>
    <message>
        <source>A file is being sent already.</source>
        <translation>Es wird schon eine Datei gesendet.</translation>
    </message>
    <message>
        <source>No port is open: open one with Open first.</source>
        <translation>Kein Port offen: erst mit Open einen Port öffnen.</translation>
    </message>
    <message>
        <source>All files (*);;Text files (*.txt *.csv)</source>
        <translation>Alle Dateien (*);;Textdateien (*.txt *.csv)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Received bytes, decimal</source>
        <translation>Empfangene Bytes dezimal</translation>
    </message>
    <message>
        <source>Received text</source>
        <translation>Empfangener Text</translation>
    </message>
    <message>
        <source>Send bytes</source>
        <translation>Bytes senden</translation>
    </message>
    <message>
        <source>Send text</source>
        <translation>Text senden</translation>
    </message>
</context>
<context>
    <name>ViewMenu</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles aus&amp;wählen</translation>
    </message>
</context>
</TS>
