// SPDX-License-Identifier: GPL-3.0-or-later
// What went wrong, as the window words each of the library's failures.
#include "outcome_words.h"

#include <QStringList>

namespace {

// Words why a port did not open or was lost, from the code and details in a ComOutcome. cause is
// the way in: it switches on o.code, words the plain cases itself and hands the others to
// modeField, address, busy, permission or refused. Those look further, at o.field, o.flags or the
// texts in the outcome. The small helpers quote a text, cut out a scheme or write a host with its
// port.
QString utf8(const char* text) { return QString::fromUtf8(text); }

QString quoted(const char* text) { return u'"' + utf8(text) + u'"'; }

// "rfc2217://" of "rfc2217://host:4001".
QString schemeOf(const ComOutcome& o)
{
    const QString device = utf8(o.device);
    // The 3 takes in the "://" itself. The device must contain it: without it indexOf gives -1 and
    // the result is the first two characters.
    return device.left(device.indexOf(QLatin1String("://")) + 3);
}

QString hostAndPort(const ComOutcome& o)
{
    const QString host = utf8(o.host);
    // A colon in the host marks an IPv6 address, which needs brackets to keep its own colons apart
    // from the port's: "::1" with 4001 becomes "[::1]:4001", while "board" becomes "board:4001".
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(o.netPort);
}

}  // namespace

QString OutcomeWords::modeField(const ComOutcome& o)
{
    const QString text = quoted(o.fieldText);
    // A missing colon or a wrong number of fields cannot be pinned on one field, so those two
    // texts quote the mode string alone.
    switch (o.field) {
    case COM_FIELD_COLON: return tr("the mode string %1 has no \":\" after the port").arg(quoted(o.mode));
    case COM_FIELD_COUNT:
        return tr("the mode string %1 needs four fields after the port: baud,parity,data bits,stop bits")
            .arg(quoted(o.mode));
    case COM_FIELD_PORT:
        return tr("mode string %1: port %2 is not COM and a number").arg(quoted(o.mode), text);
    case COM_FIELD_BAUD:
        return tr("mode string %1: baud rate %2 is not a positive whole number").arg(quoted(o.mode), text);
    case COM_FIELD_PARITY:
        return tr("mode string %1: parity %2 is not one of N, O, E, M, S").arg(quoted(o.mode), text);
    case COM_FIELD_DATA_BITS:
        return tr("mode string %1: data bits %2 is not 5, 6, 7 or 8").arg(quoted(o.mode), text);
    default: break;
    }
    // Stop bits have no case of their own: a field value not listed above ends here, so a new one
    // needs its own case.
    return tr("mode string %1: stop bits %2 is not 1, 1.5 or 2").arg(quoted(o.mode), text);
}

QString OutcomeWords::address(const ComOutcome& o)
{
    const QString name = quoted(o.device);
    // Both places marked %1 take the scheme of the address that was given, so the example fits the
    // kind of port the user asked for.
    const QString example = tr("%1HOST:PORT, such as %1192.168.1.20:4001").arg(schemeOf(o));
    switch (o.field) {
    case COM_FIELD_ADDRESS_BRACKET: return tr("the address %1 opens a \"[\" but never closes it.").arg(name);
    case COM_FIELD_ADDRESS_COLONS:
        return tr("the address %1 has more than one \":\". Put an IPv6 address in brackets: [::1]:4001")
            .arg(name);
    case COM_FIELD_ADDRESS_HOST: return tr("the address %1 names no host. Write %2").arg(name, example);
    case COM_FIELD_ADDRESS_PORT: return tr("the address %1 has no port. Write %2").arg(name, example);
    default: break;
    }
    // A port number out of range is what remains after the cases above; fieldText is the faulty
    // number, the device the whole address.
    return tr("the port %1 in %2 is not a number from 1 to 65535").arg(quoted(o.fieldText), name);
}

QString OutcomeWords::busy(const ComOutcome& o)
{
    QStringList holders;
    // Each line of holders is a program name, a tab and a process number: "term", tab, "812"
    // becomes "term (pid 812)". An empty name is worded as "a program".
    for (const QString& holder : utf8(o.holders).split(u'\n', Qt::SkipEmptyParts)) {
        const QString program = holder.section(u'\t', 0, 0);
        holders << tr("%1 (pid %2)")
                       .arg(program.isEmpty() ? tr("a program") : program, holder.section(u'\t', 1, 1));
    }
    const QString closeIt = tr("Close that program and open again.");
    // Must come before the branches below, which take the first holder from the list. With no
    // holder known, the detail is shown if there is one, else a command that can name the program.
    if (holders.isEmpty())
        return (o.detail[0]
                    ? tr("busy: another program holds it (%1).").arg(utf8(o.detail))
                    : tr("busy: another program holds it (sudo fuser -v %1 names it).").arg(utf8(o.device)))
               + u' ' + closeIt;
    if (o.flags & COM_HELD_BY_LOCK_FILE)
        return tr("busy: %1 holds it, by its lock file %2.").arg(holders.front(), utf8(o.lockFile)) + u' '
               + closeIt;
    // Both flags together are tested before COM_HELD_BY_OTHER_END alone, which would match this
    // case too. The advice to close the program is left out here, because the one listed is just
    // the pseudo-terminal's other end.
    if ((o.flags & COM_HELD_BY_OTHER_END) && (o.flags & COM_HELD_UNSEEN))
        return tr("busy: none of your programs holds it but %1, the pseudo-terminal's other end. Either "
                  "another "
                  "user's program holds it (sudo fuser -v %2 names it), or a program that was killed left it "
                  "marked for one program only, a mark that stays until the other end is restarted.")
            .arg(holders.front(), utf8(o.device));
    if (o.flags & COM_HELD_BY_OTHER_END)
        return tr("busy: %1, the pseudo-terminal's other end, holds it.").arg(holders.front()) + u' '
               + closeIt;
    if (holders.size() == 1)
        return tr("busy: %1 holds it.").arg(holders.front()) + u' ' + closeIt;
    // Taking the last holder off leaves the rest for the commas: three holders read "A, B and C
    // hold it."
    const QString last = holders.takeLast();
    return tr("busy: %1 and %2 hold it.").arg(holders.join(QLatin1String(", ")), last) + u' '
           + tr("Close those programs and open again.");
}

QString OutcomeWords::permission(const ComOutcome& o)
{
    // Through a link, ls needs -L to show the mode and group of the device rather than those of
    // the link.
    const QString check =
        tr("Check with: %1")
            .arg(((o.flags & COM_THROUGH_LINK) ? QLatin1String("ls -lL ") : QLatin1String("ls -l "))
                 + utf8(o.device));
    // The flags go first because they explain the refusal better than a group does: joining the
    // group would not help where the mode shuts out everyone, or everyone but the owner.
    if (o.flags & COM_NOBODY)
        return tr("permission denied: its mode lets no one read and write it.") + u' ' + check;
    if (o.flags & COM_ONLY_OWNER)
        return tr("permission denied: only its owner (%1) may use it.").arg(utf8(o.owner)) + u' ' + check;
    // Without a group name there is no group to suggest joining, so just the check is offered.
    if (!o.group[0])
        return tr("permission denied.") + u' ' + check;
    return tr("permission denied: it belongs to the group %1, which this login is not in.").arg(utf8(o.group))
           + u' ' + tr("Add your user to it (sudo usermod -aG %1 $USER) and log in again.").arg(utf8(o.group))
           + u' ' + check;
}

QString OutcomeWords::refused(const ComOutcome& o)
{
    switch (o.field) {
    case COM_FIELD_STOP_BITS: return tr("1.5 stop bits exist only with 5 data bits.");
    case COM_FIELD_PARITY: return tr("this system has no mark or space parity.");
    case COM_FIELD_BAUD: return tr("the device refused %1 baud.").arg(o.asked.baud);
    case COM_FIELD_TIMEOUTS: return tr("the driver refused the time-outs (%1).").arg(utf8(o.detail));
    default: break;
    }
    // For any other field the whole line asked for is named, together with the detail.
    return tr("the device refused %1 (%2).").arg(line(o.asked), utf8(o.detail));
}

QString OutcomeWords::cause(const ComOutcome& o)
{
    QString detail = utf8(o.detail);
    switch (o.code) {
    // modeField gives a bare clause without a full stop, so the opening words and the stop are
    // added here.
    case COM_MODE_FIELD: return tr("cannot open: %1.").arg(modeField(o));
    case COM_UNKNOWN_KIND:
        return tr("%1 is not a kind of port this terminal opens; name a device path, loop://, "
                  "rfc2217://HOST:PORT or socket://HOST:PORT.")
            .arg(utf8(o.fieldText));
    case COM_LOOP_TAKES_NOTHING: return tr("loop:// is the loopback plug and takes nothing after it.");
    case COM_BAD_ADDRESS: return address(o);
    case COM_NO_SUCH_DEVICE: return tr("no such device (%1).").arg(detail);
    case COM_BUSY: return busy(o);
    case COM_PERMISSION: return permission(o);
    case COM_NOT_SERIAL: return tr("this is not a serial device.");
    case COM_CANNOT_OPEN: return tr("cannot open: %1.").arg(detail);
    case COM_SETTING_REFUSED: return refused(o);
    case COM_NOT_APPLIED:
        // Over the network the settings are the server's answer, on a local device what the driver
        // reads back. Both texts set them against what was asked for.
        return (o.flags & COM_NETWORK)
                   ? tr("the server did not apply %1, it answered %2.").arg(line(o.asked), line(o.settings))
                   : tr("the driver did not apply %1, the line reads back %2.")
                         .arg(line(o.asked), line(o.settings));
    case COM_HOST_NOT_FOUND:
        // An empty detail stands for a name lookup that ran out of time, so the seconds are shown;
        // otherwise the detail gives the name service's own reason.
        return detail.isEmpty()
                   ? tr("cannot find the host %1: the name service gave no answer within %2 seconds. Check "
                        "the "
                        "name and the network.")
                         .arg(quoted(o.host))
                         .arg(o.seconds)
                   : tr("cannot find the host %1 (%2). Check the name, or give the server's IP address.")
                         .arg(quoted(o.host), detail);
    case COM_REFUSED:
        return tr("the server refused the connection: nothing serves port %1 on %2. Start the serial server "
                  "there (ser2net), or check the port number.")
            .arg(o.netPort)
            .arg(utf8(o.host));
    case COM_NO_ANSWER:
        return tr("no answer from %1 within %2 seconds. Check that the machine is on and reachable, and the "
                  "address.")
            .arg(hostAndPort(o))
            .arg(o.seconds);
    case COM_CANNOT_CONNECT: return tr("cannot connect to %1 (%2).").arg(hostAndPort(o), detail);
    case COM_DROPPED:
        // The code serves two moments. During set-up the text is a full sentence with a hint;
        // later it is a bare clause, which port puts in parentheses after "went away".
        return (o.flags & COM_WHILE_SETTING_UP)
                   ? tr("the server closed the connection while the port was being "
                        "set up. It may serve someone else already.")
                   : tr("the server closed the connection");
    // Also a bare clause, for the same parentheses in port; a full stop here would land inside
    // them.
    case COM_HUNG_UP: return tr("the device hung up");
    case COM_UNPLUGGED: return tr("the adapter was unplugged: %1").arg(detail);
    case COM_SYSTEM_ERROR: return detail;
    default: break;
    }
    // A code without a case still shows its number and detail, so the user has something to
    // report.
    return tr("outcome %1 (%2)").arg(o.code).arg(detail);
}
