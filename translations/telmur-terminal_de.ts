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
    <name>LineToolTip</name>
    <message>
        <source>received on %1 at %2</source>
        <extracomment>%1 the date, %2 the time, in the two formats above.</extracomment>
        <translation>empfangen am %1 um %2</translation>
    </message>
    <message>
        <source>yyyy-MM-dd</source>
        <extracomment>A date as QDateTime::toString writes it, in the language&apos;s usual order.</extracomment>
        <translation>dd.MM.yyyy</translation>
    </message>
    <message>
        <source>HH:mm:ss.zzz</source>
        <extracomment>A time to the millisecond as QDateTime::toString writes it.</extracomment>
        <translation>HH:mm:ss,zzz</translation>
    </message>
    <message>
        <source>Line %1, nothing received</source>
        <translation>Zeile %1, nichts empfangen</translation>
    </message>
    <message>
        <source>Line %1, byte %2</source>
        <translation>Zeile %1, Byte %2</translation>
    </message>
    <message>
        <source>Line %1, bytes %2–%3</source>
        <translation>Zeile %1, Bytes %2–%3</translation>
    </message>
</context>
<context>
    <name>OutcomeWords</name>
    <message>
        <source>the mode string %1 has no &quot;:&quot; after the port</source>
        <translation>der Modus-Text %1 hat kein „:“ nach der Schnittstelle</translation>
    </message>
    <message>
        <source>the mode string %1 needs four fields after the port: baud,parity,data bits,stop bits</source>
        <translation>der Modus-Text %1 braucht vier Felder nach der Schnittstelle: Baud,Parität,Datenbits,Stoppbits</translation>
    </message>
    <message>
        <source>mode string %1: port %2 is not COM and a number</source>
        <translation>Modus-Text %1: die Schnittstelle %2 ist nicht COM mit einer Nummer</translation>
    </message>
    <message>
        <source>mode string %1: baud rate %2 is not a positive whole number</source>
        <translation>Modus-Text %1: die Baudrate %2 ist keine positive ganze Zahl</translation>
    </message>
    <message>
        <source>mode string %1: parity %2 is not one of N, O, E, M, S</source>
        <translation>Modus-Text %1: die Parität %2 ist keins von N, O, E, M, S</translation>
    </message>
    <message>
        <source>mode string %1: data bits %2 is not 5, 6, 7 or 8</source>
        <translation>Modus-Text %1: die Datenbits %2 sind nicht 5, 6, 7 oder 8</translation>
    </message>
    <message>
        <source>mode string %1: stop bits %2 is not 1, 1.5 or 2</source>
        <translation>Modus-Text %1: die Stoppbits %2 sind nicht 1, 1.5 oder 2</translation>
    </message>
    <message>
        <source>%1HOST:PORT, such as %1192.168.1.20:4001</source>
        <translation>%1RECHNER:PORT, etwa %1192.168.1.20:4001</translation>
    </message>
    <message>
        <source>the address %1 opens a &quot;[&quot; but never closes it.</source>
        <translation>die Adresse %1 öffnet eine „[“, schließt sie aber nie.</translation>
    </message>
    <message>
        <source>the address %1 has more than one &quot;:&quot;. Put an IPv6 address in brackets: [::1]:4001</source>
        <translation>die Adresse %1 hat mehr als einen „:“. Setzen Sie eine IPv6-Adresse in eckige Klammern: [::1]:4001</translation>
    </message>
    <message>
        <source>the address %1 names no host. Write %2</source>
        <translation>die Adresse %1 nennt keinen Rechner. Schreiben Sie %2</translation>
    </message>
    <message>
        <source>the address %1 has no port. Write %2</source>
        <translation>die Adresse %1 hat keinen Port. Schreiben Sie %2</translation>
    </message>
    <message>
        <source>the port %1 in %2 is not a number from 1 to 65535</source>
        <translation>der Port %1 in %2 ist keine Zahl von 1 bis 65535</translation>
    </message>
    <message>
        <source>%1 (pid %2)</source>
        <translation>%1 (PID %2)</translation>
    </message>
    <message>
        <source>a program</source>
        <translation>ein Programm</translation>
    </message>
    <message>
        <source>Close that program and open again.</source>
        <translation>Beenden Sie dieses Programm und öffnen Sie erneut.</translation>
    </message>
    <message>
        <source>busy: another program holds it (%1).</source>
        <translation>belegt: Ein anderes Programm hält sie (%1).</translation>
    </message>
    <message>
        <source>busy: another program holds it (sudo fuser -v %1 names it).</source>
        <translation>belegt: Ein anderes Programm hält sie (sudo fuser -v %1 nennt es).</translation>
    </message>
    <message>
        <source>busy: %1 holds it, by its lock file %2.</source>
        <translation>belegt: %1 hält sie, über seine Sperrdatei %2.</translation>
    </message>
    <message>
        <source>busy: none of your programs holds it but %1, the pseudo-terminal&apos;s other end. Either another user&apos;s program holds it (sudo fuser -v %2 names it), or a program that was killed left it marked for one program only, a mark that stays until the other end is restarted.</source>
        <translation>belegt: Keines Ihrer Programme hält sie außer %1, dem anderen Ende des Pseudo-Terminals. Entweder hält sie ein Programm eines anderen Benutzers (sudo fuser -v %2 nennt es), oder ein abgebrochenes Programm hat sie für nur ein Programm markiert hinterlassen, eine Markierung, die bleibt, bis das andere Ende neu gestartet wird.</translation>
    </message>
    <message>
        <source>busy: %1, the pseudo-terminal&apos;s other end, holds it.</source>
        <translation>belegt: %1, das andere Ende des Pseudo-Terminals, hält sie.</translation>
    </message>
    <message>
        <source>busy: %1 holds it.</source>
        <translation>belegt: %1 hält sie.</translation>
    </message>
    <message>
        <source>busy: %1 and %2 hold it.</source>
        <translation>belegt: %1 und %2 halten sie.</translation>
    </message>
    <message>
        <source>Close those programs and open again.</source>
        <translation>Beenden Sie diese Programme und öffnen Sie erneut.</translation>
    </message>
    <message>
        <source>Check with: %1</source>
        <translation>Prüfen mit: %1</translation>
    </message>
    <message>
        <source>permission denied: its mode lets no one read and write it.</source>
        <translation>Zugriff verweigert: Ihre Rechte erlauben niemandem, sie zu lesen und zu schreiben.</translation>
    </message>
    <message>
        <source>permission denied: only its owner (%1) may use it.</source>
        <translation>Zugriff verweigert: Nur ihr Eigentümer (%1) darf sie benutzen.</translation>
    </message>
    <message>
        <source>permission denied.</source>
        <translation>Zugriff verweigert.</translation>
    </message>
    <message>
        <source>permission denied: it belongs to the group %1, which this login is not in.</source>
        <translation>Zugriff verweigert: Sie gehört der Gruppe %1, in der diese Anmeldung nicht ist.</translation>
    </message>
    <message>
        <source>Add your user to it (sudo usermod -aG %1 $USER) and log in again.</source>
        <translation>Nehmen Sie Ihren Benutzer in sie auf (sudo usermod -aG %1 $USER) und melden Sie sich neu an.</translation>
    </message>
    <message>
        <source>1.5 stop bits exist only with 5 data bits.</source>
        <translation>1,5 Stoppbits gibt es nur mit 5 Datenbits.</translation>
    </message>
    <message>
        <source>this system has no mark or space parity.</source>
        <translation>dieses System kennt keine Parität Mark oder Space.</translation>
    </message>
    <message>
        <source>the device refused %1 baud.</source>
        <translation>das Gerät hat %1 Baud abgelehnt.</translation>
    </message>
    <message>
        <source>the driver refused the time-outs (%1).</source>
        <translation>der Treiber hat die Zeitgrenzen abgelehnt (%1).</translation>
    </message>
    <message>
        <source>the device refused %1 (%2).</source>
        <translation>das Gerät hat %1 abgelehnt (%2).</translation>
    </message>
    <message>
        <source>cannot open: %1.</source>
        <translation>kann nicht öffnen: %1.</translation>
    </message>
    <message>
        <source>%1 is not a kind of port this terminal opens; name a device path, loop://, rfc2217://HOST:PORT or socket://HOST:PORT.</source>
        <translation>%1 ist keine Art von Schnittstelle, die dieses Terminal öffnet; nennen Sie einen Gerätepfad, loop://, rfc2217://RECHNER:PORT oder socket://RECHNER:PORT.</translation>
    </message>
    <message>
        <source>loop:// is the loopback plug and takes nothing after it.</source>
        <translation>loop:// ist der Rückschleifenstecker und nimmt nichts danach.</translation>
    </message>
    <message>
        <source>no such device (%1).</source>
        <translation>kein solches Gerät (%1).</translation>
    </message>
    <message>
        <source>this is not a serial device.</source>
        <translation>dies ist kein serielles Gerät.</translation>
    </message>
    <message>
        <source>the server did not apply %1, it answered %2.</source>
        <translation>der Server hat %1 nicht übernommen, er antwortete %2.</translation>
    </message>
    <message>
        <source>the driver did not apply %1, the line reads back %2.</source>
        <translation>der Treiber hat %1 nicht übernommen, die Leitung meldet %2.</translation>
    </message>
    <message>
        <source>cannot find the host %1: the name service gave no answer within %2 seconds. Check the name and the network.</source>
        <translation>kann den Rechner %1 nicht finden: Der Namensdienst hat binnen %2 Sekunden nicht geantwortet. Prüfen Sie den Namen und das Netz.</translation>
    </message>
    <message>
        <source>cannot find the host %1 (%2). Check the name, or give the server&apos;s IP address.</source>
        <translation>kann den Rechner %1 nicht finden (%2). Prüfen Sie den Namen oder geben Sie die IP-Adresse des Servers an.</translation>
    </message>
    <message>
        <source>the server refused the connection: nothing serves port %1 on %2. Start the serial server there (ser2net), or check the port number.</source>
        <translation>der Server hat die Verbindung abgelehnt: Nichts bedient Port %1 auf %2. Starten Sie dort den seriellen Server (ser2net) oder prüfen Sie die Portnummer.</translation>
    </message>
    <message>
        <source>no answer from %1 within %2 seconds. Check that the machine is on and reachable, and the address.</source>
        <translation>keine Antwort von %1 binnen %2 Sekunden. Prüfen Sie, ob der Rechner eingeschaltet und erreichbar ist, und die Adresse.</translation>
    </message>
    <message>
        <source>cannot connect to %1 (%2).</source>
        <translation>kann nicht mit %1 verbinden (%2).</translation>
    </message>
    <message>
        <source>the server closed the connection while the port was being set up. It may serve someone else already.</source>
        <translation>der Server hat die Verbindung geschlossen, während die Schnittstelle eingerichtet wurde. Vielleicht bedient er schon jemand anderen.</translation>
    </message>
    <message>
        <source>the server closed the connection</source>
        <translation>der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>the device hung up</source>
        <translation>das Gerät hat aufgelegt</translation>
    </message>
    <message>
        <source>the adapter was unplugged: %1</source>
        <translation>der Adapter wurde abgezogen: %1</translation>
    </message>
    <message>
        <source>outcome %1 (%2)</source>
        <translation>Ergebnis %1 (%2)</translation>
    </message>
    <message>
        <source>%1 baud, %2%3%4</source>
        <translation>%1 Baud, %2%3%4</translation>
    </message>
    <message>
        <source>%1 (a pseudo-terminal: no modem lines)</source>
        <translation>%1 (ein Pseudo-Terminal: keine Modemleitungen)</translation>
    </message>
    <message>
        <source>%1 (a pseudo-terminal: no modem lines, and no data bits or parity, so %2 asked for does not apply)</source>
        <translation>%1 (ein Pseudo-Terminal: keine Modemleitungen und weder Datenbits noch Parität, das verlangte %2 gilt also nicht)</translation>
    </message>
    <message>
        <source>%1 asked for does not apply: the server does not take RFC 2217 settings, so it carries bytes only, with its own settings and no modem lines</source>
        <translation>die verlangten %1 gelten nicht: Der Server nimmt keine Einstellungen nach RFC 2217 an, er überträgt also nur Bytes, mit seinen eigenen Einstellungen und ohne Modemleitungen</translation>
    </message>
    <message>
        <source>%1 asked for does not apply: the server speaks no RFC 2217, so it carries bytes only, with its own settings and no modem lines</source>
        <translation>die verlangten %1 gelten nicht: Der Server spricht kein RFC 2217, er überträgt also nur Bytes, mit seinen eigenen Einstellungen und ohne Modemleitungen</translation>
    </message>
    <message>
        <source>%1 asked for does not apply: raw TCP carries bytes only, with the server&apos;s own settings and no modem lines</source>
        <translation>die verlangten %1 gelten nicht: Reines TCP überträgt nur Bytes, mit den Einstellungen des Servers und ohne Modemleitungen</translation>
    </message>
    <message>
        <source>%1 (the server did not confirm these settings)</source>
        <translation>%1 (der Server hat diese Einstellungen nicht bestätigt)</translation>
    </message>
    <message>
        <source>now %1: it was the one adapter without a COM number, and keeps %1 from now on</source>
        <translation>jetzt %1: Er war der einzige Adapter ohne COM-Nummer und behält %1 von nun an</translation>
    </message>
    <message>
        <source>now %1: it was the one adapter without a COM number, and keeps %1 for this run only</source>
        <translation>jetzt %1: Er war der einzige Adapter ohne COM-Nummer und behält %1 nur für diesen Lauf</translation>
    </message>
    <message>
        <source>set on the command line (--port %1=%2)</source>
        <translation>auf der Befehlszeile gesetzt (--port %1=%2)</translation>
    </message>
    <message>
        <source>set by the environment (TELMUR_COM%1)</source>
        <translation>durch die Umgebung gesetzt (TELMUR_COM%1)</translation>
    </message>
    <message>
        <source>remembered for this device</source>
        <translation>für dieses Gerät gemerkt</translation>
    </message>
    <message>
        <source>the platform&apos;s own port</source>
        <translation>die eigene Schnittstelle des Systems</translation>
    </message>
    <message>
        <source>%1, no COM number</source>
        <translation>%1, ohne COM-Nummer</translation>
    </message>
    <message>
        <source>No serial port is present: plug in the adapter, or start with --port %1=DEVICE.</source>
        <translation>Keine serielle Schnittstelle ist vorhanden: Stecken Sie den Adapter ein oder starten Sie mit --port %1=GERÄT.</translation>
    </message>
    <message>
        <source>Present: %1.</source>
        <translation>Vorhanden: %1.</translation>
    </message>
    <message>
        <source>Right-click the COM selector to give one of them %1, or start with --port %2=DEVICE.</source>
        <translation>Klicken Sie mit der rechten Maustaste auf die COM-Auswahl, um einer davon %1 zu geben, oder starten Sie mit --port %2=GERÄT.</translation>
    </message>
    <message>
        <source>%1: no device of its own.</source>
        <translation>%1: kein eigenes Gerät.</translation>
    </message>
    <message>
        <source>Open gives it %1, the one adapter without a COM number.</source>
        <translation>Open gibt ihr %1, den einzigen Adapter ohne COM-Nummer.</translation>
    </message>
    <message>
        <source>Adapters without a COM number: %1.</source>
        <translation>Adapter ohne COM-Nummer: %1.</translation>
    </message>
    <message>
        <source>Right-click to give one of them %1.</source>
        <translation>Klicken Sie mit der rechten Maustaste, um einem davon %1 zu geben.</translation>
    </message>
    <message>
        <source>, present</source>
        <translation>, vorhanden</translation>
    </message>
    <message>
        <source>, not present</source>
        <translation>, nicht vorhanden</translation>
    </message>
    <message>
        <source>Correct that field in the window.</source>
        <translation>Berichtigen Sie dieses Feld im Fenster.</translation>
    </message>
    <message>
        <source>Set TELMUR_COM%1 to a serial device such as /dev/ttyUSB0, or right-click the COM selector to give %2 one.</source>
        <translation>Setzen Sie TELMUR_COM%1 auf ein serielles Gerät wie /dev/ttyUSB0, oder klicken Sie mit der rechten Maustaste auf die COM-Auswahl, um %2 eines zu geben.</translation>
    </message>
    <message>
        <source>Choose 1 or 2 stop bits.</source>
        <translation>Wählen Sie 1 oder 2 Stoppbits.</translation>
    </message>
    <message>
        <source>Choose a setting the device supports.</source>
        <translation>Wählen Sie eine Einstellung, die das Gerät kann.</translation>
    </message>
    <message>
        <source>no port opened yet</source>
        <translation>noch keine Schnittstelle geöffnet</translation>
    </message>
    <message>
        <source>%1 closed</source>
        <translation>%1 geschlossen</translation>
    </message>
    <message>
        <source>%1: no device of its own, and %2 adapters have no COM number: %3.</source>
        <translation>%1: kein eigenes Gerät, und %2 Adapter haben keine COM-Nummer: %3.</translation>
    </message>
    <message>
        <source>%1 is not present. Plug it in: it keeps %2 in any socket.</source>
        <translation>%1 ist nicht vorhanden. Stecken Sie es ein: Es behält %2 in jeder Buchse.</translation>
    </message>
    <message>
        <source>%1 went away (%2).</source>
        <translation>%1 ist weg (%2).</translation>
    </message>
    <message>
        <source>The latest try to reopen it: %1.</source>
        <translation>Der letzte Versuch, sie wieder zu öffnen: %1.</translation>
    </message>
    <message>
        <source>The port reopens by itself with the same settings once the server is reachable again.</source>
        <translation>Die Schnittstelle öffnet sich von selbst mit denselben Einstellungen wieder, sobald der Server wieder erreichbar ist.</translation>
    </message>
    <message>
        <source>Plug it back in: the port reopens by itself with the same settings.</source>
        <translation>Stecken Sie es wieder ein: Die Schnittstelle öffnet sich von selbst mit denselben Einstellungen wieder.</translation>
    </message>
    <message>
        <source>logging received bytes to %1 (opened again: the file it named was moved or deleted)</source>
        <translation>empfangene Bytes werden in %1 aufgezeichnet (neu geöffnet: die Datei, die es nannte, wurde verschoben oder gelöscht)</translation>
    </message>
    <message>
        <source>logging received bytes to %1</source>
        <translation>empfangene Bytes werden in %1 aufgezeichnet</translation>
    </message>
    <message>
        <source>waiting for a reader of %1; bytes received until one opens it are not logged</source>
        <translation>wartet auf einen Leser von %1; bis einer es öffnet, werden empfangene Bytes nicht aufgezeichnet</translation>
    </message>
    <message>
        <source>a folder is not a file, a FIFO or a character device</source>
        <translation>ein Ordner ist weder eine Datei noch ein FIFO noch ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>a block device is not a file, a FIFO or a character device</source>
        <translation>ein blockorientiertes Gerät ist weder eine Datei noch ein FIFO noch ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>a socket is not a file, a FIFO or a character device</source>
        <translation>ein Socket ist weder eine Datei noch ein FIFO noch ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>this kind of file is not a file, a FIFO or a character device</source>
        <translation>diese Art Datei ist weder eine Datei noch ein FIFO noch ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>cannot open %1 again after the file it named was moved or deleted: %2</source>
        <translation>kann %1 nicht wieder öffnen, nachdem die Datei, die es nannte, verschoben oder gelöscht wurde: %2</translation>
    </message>
    <message>
        <source>cannot open %1 for appending: %2</source>
        <translation>kann %1 nicht zum Anhängen öffnen: %2</translation>
    </message>
    <message>
        <source>logging stopped: %1</source>
        <translation>Aufzeichnung beendet: %1</translation>
    </message>
    <message>
        <source>not logging: %1</source>
        <translation>keine Aufzeichnung: %1</translation>
    </message>
    <message>
        <source>logging stopped: writing to %1 failed: %2</source>
        <translation>Aufzeichnung beendet: Schreiben in %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>logging stopped: cannot open %1 again after the file it named was moved or deleted: nothing reads it</source>
        <translation>Aufzeichnung beendet: kann %1 nicht wieder öffnen, nachdem die Datei, die es nannte, verschoben oder gelöscht wurde: niemand liest es</translation>
    </message>
    <message>
        <source>logging stopped: the reader of %1 went away</source>
        <translation>Aufzeichnung beendet: Der Leser von %1 ist weg</translation>
    </message>
    <message>
        <source>logging stopped: saving %1 failed: %2</source>
        <translation>Aufzeichnung beendet: Sichern von %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>log: outcome %1 (%2)</source>
        <translation>Aufzeichnung: Ergebnis %1 (%2)</translation>
    </message>
    <message>
        <source>timestamped log: %1</source>
        <translation>Aufzeichnung mit Zeitstempeln: %1</translation>
    </message>
    <message>
        <source>%1 (a link to %2)</source>
        <translation>%1 (ein Verweis auf %2)</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file</source>
        <translation>%1 ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>%1 is a named pipe, not a file</source>
        <translation>%1 ist eine benannte Pipe, keine Datei</translation>
    </message>
    <message>
        <source>%1 is a socket, not a file</source>
        <translation>%1 ist ein Socket, keine Datei</translation>
    </message>
    <message>
        <source>%1 is a device, not a file</source>
        <translation>%1 ist ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>move it away, and they are kept in a new file there.</source>
        <translation>schieben Sie es beiseite, dann werden sie dort in einer neuen Datei aufbewahrt.</translation>
    </message>
    <message>
        <source>try again, or check the folder&apos;s permissions.</source>
        <translation>versuchen Sie es erneut, oder prüfen Sie die Rechte des Ordners.</translation>
    </message>
    <message>
        <source>%1 cannot be read (%2)</source>
        <translation>%1 kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>%1 is larger than the terminal&apos;s COM numbers ever are</source>
        <translation>%1 ist größer, als die COM-Nummern des Terminals je sind</translation>
    </message>
    <message>
        <source>%1 leads nowhere</source>
        <translation>%1 führt ins Leere</translation>
    </message>
    <message>
        <source>remove the link, or put the terminal&apos;s file where it leads.</source>
        <translation>entfernen Sie den Verweis, oder legen Sie die Datei des Terminals dorthin, wohin er führt.</translation>
    </message>
    <message>
        <source>%1 holds more than the terminal&apos;s COM numbers (line %2 is none of them), so the terminal leaves it as it is</source>
        <translation>%1 enthält mehr als die COM-Nummern des Terminals (Zeile %2 ist keine davon), daher lässt das Terminal sie, wie sie ist</translation>
    </message>
    <message>
        <source>%1 cannot be made (its folder %2 cannot be created)</source>
        <translation>%1 kann nicht angelegt werden (ihr Ordner %2 lässt sich nicht erstellen)</translation>
    </message>
    <message>
        <source>check that folder&apos;s permissions.</source>
        <translation>prüfen Sie die Rechte dieses Ordners.</translation>
    </message>
    <message>
        <source>%1 is being changed by another program (it holds %2)</source>
        <translation>%1 wird gerade von einem anderen Programm geändert (es hält %2)</translation>
    </message>
    <message>
        <source>%1 cannot be locked (%2 cannot be made)</source>
        <translation>%1 kann nicht gesperrt werden (%2 lässt sich nicht anlegen)</translation>
    </message>
    <message>
        <source>%1 could not be written (%2)</source>
        <translation>%1 konnte nicht geschrieben werden (%2)</translation>
    </message>
    <message>
        <source>make room on the disk, or check the permissions of the file and its folder.</source>
        <translation>schaffen Sie Platz auf dem Datenträger, oder prüfen Sie die Rechte der Datei und ihres Ordners.</translation>
    </message>
    <message>
        <source>%1 cannot keep them</source>
        <translation>%1 kann sie nicht aufbewahren</translation>
    </message>
    <message>
        <source>COM numbers cannot be kept: %1. Numbers given now last for this run only; %2</source>
        <translation>COM-Nummern können nicht aufbewahrt werden: %1. Jetzt vergebene Nummern gelten nur für diesen Lauf; %2</translation>
    </message>
    <message>
        <source>COM numbers given to devices are kept in %1.</source>
        <translation>Den Geräten gegebene COM-Nummern werden in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>This build keeps no COM numbers: --port N=DEVICE or TELMUR_COM&lt;n&gt; name a device.</source>
        <translation>Dieser Build bewahrt keine COM-Nummern auf: --port N=GERÄT oder TELMUR_COM&lt;n&gt; benennen ein Gerät.</translation>
    </message>
    <message>
        <source>COM numbers cannot be kept: there is no configuration folder (HOME is not set). Numbers given now last for this run only; set HOME, and they are kept in ~/.config/telmur-terminal.</source>
        <translation>COM-Nummern können nicht aufbewahrt werden: Es gibt keinen Konfigurationsordner (HOME ist nicht gesetzt). Jetzt vergebene Nummern gelten nur für diesen Lauf; setzen Sie HOME, dann werden sie in ~/.config/telmur-terminal aufbewahrt.</translation>
    </message>
</context>
<context>
    <name>PortDescription</name>
    <message>
        <source>built-in serial port</source>
        <translation>eingebaute serielle Schnittstelle</translation>
    </message>
    <message>
        <source>the loopback plug</source>
        <translation>der Rückschleifenstecker</translation>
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
    <message>
        <source>Save with Time&amp;stamps…</source>
        <translation>Speichern mit &amp;Zeitstempeln…</translation>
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
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Suchen…</translation>
    </message>
</context>
</TS>
