// SPDX-License-Identifier: GPL-3.0-or-later
#include "outcome_words.h"

#include <QStringList>

namespace {

// Makes the window's texts about the port, the COM numbers and the logs from outcomes filled in by
// COMOUTCOME. portWord and logWord fetch an outcome and pass it to OutcomeWords::port and
// OutcomeWords::log, which choose the sentence by its code. For a port that failed, port joins
// what happened, from cause, with what to do, from remedy or choosing. comMeaning tells what a COM
// number stands for, and shares name, source and choosing with port.
QString utf8(const char* text) { return QString::fromUtf8(text); }

QString comName(int comNumber) { return QStringLiteral("COM%1").arg(comNumber); }

}  // namespace

PortOutcome askPortOutcome()
{
    PortOutcome told;
    COMOUTCOME(COM_ABOUT_PORT, &told.outcome);
    // The latest try to reopen matters just for a port that went away; port does not read the
    // second outcome for any other code.
    if (told.outcome.code == COM_WENT_AWAY)
        COMOUTCOME(COM_ABOUT_REOPENING, &told.reopening);
    return told;
}

QString portWord()
{
    const PortOutcome told = askPortOutcome();
    // The present ports are looked up just for the codes whose text lists them; the others get an
    // empty list that they do not use.
    return OutcomeWords::port(told.outcome, told.reopening,
                              OutcomeWords::listsPresentPorts(told.outcome) ? presentPorts()
                                                                            : QList<ListedPort>());
}

QString logWord(bool timestamped)
{
    ComOutcome told{};
    COMOUTCOME(timestamped ? COM_ABOUT_TIMESTAMPED_LOG : COM_ABOUT_LOG, &told);
    return OutcomeWords::log(told, timestamped);
}

// Puts the members that tell outcomes apart into one text, so two outcomes can be compared as
// bytes. Members left out, such as the holders or the settings, do not change the key.
QByteArray outcomeKey(const ComOutcome& o)
{
    QByteArray key;
    for (std::int32_t value :
         {o.code, o.comNumber, o.source, o.note, o.cause, o.field, o.flags, o.systemError})
        key += QByteArray::number(value) + ',';
    return key + o.device + '\t' + o.description + '\t' + o.detail + '\t' + o.fieldText + '\n';
}

// These are the codes for which port reaches choosing, directly or through remedy. The two must
// stay in step: with a code missing here, choosing would get an empty list and say that no serial
// port is present.
bool OutcomeWords::listsPresentPorts(const ComOutcome& o)
{
    switch (o.code) {
    case COM_NO_DEVICE_OF_ITS_OWN:
    case COM_NOT_PRESENT:
    case COM_NO_SUCH_DEVICE:
    case COM_UNKNOWN_KIND:
    case COM_LOOP_TAKES_NOTHING: return true;
    default: return false;
    }
}

QString OutcomeWords::name(const ComOutcome& o)
{
    return comName(o.comNumber) + QLatin1String(" = ")
           + describedDevice(utf8(o.device), portDescription(utf8(o.description)));
}

QString OutcomeWords::line(const ComOutcomeLine& l)
{
    // The last three places stand without gaps, in the usual short form: 9600, 8, N and "1" give
    // "9600 baud, 8N1".
    return tr("%1 baud, %2%3%4")
        .arg(l.baud)
        .arg(l.dataBits)
        .arg(QChar::fromLatin1(l.parity))
        .arg(utf8(l.stopBits));
}

// Words the settings of an open port. Where the other end does not take or confirm them, the text
// names what was asked for, as there are no confirmed settings to show; otherwise it names
// o.settings.
QString OutcomeWords::inForce(const ComOutcome& o)
{
    QString settings = line(o.settings);
    // Data bits and parity without the stop bits, such as "8N", for the one note that says these
    // two do not apply.
    const QString bits = QString::number(o.asked.dataBits) + QChar::fromLatin1(o.asked.parity);
    switch (o.note) {
    case COM_NO_MODEM_LINES: return tr("%1 (a pseudo-terminal: no modem lines)").arg(settings);
    case COM_NO_FRAMING:
        return tr("%1 (a pseudo-terminal: no modem lines, and no data bits or parity, so %2 asked for does "
                  "not "
                  "apply)")
            .arg(settings, bits);
    case COM_NOT_RFC2217:
        return (o.flags & COM_SPEAKS_TELNET) ? tr("%1 asked for does not apply: the server does not take RFC "
                                                  "2217 settings, so it carries "
                                                  "bytes only, with its own settings and no modem lines")
                                                   .arg(line(o.asked))
                                             : tr("%1 asked for does not apply: the server speaks no RFC "
                                                  "2217, so it carries bytes only, "
                                                  "with its own settings and no modem lines")
                                                   .arg(line(o.asked));
    case COM_RAW_TCP:
        return tr("%1 asked for does not apply: raw TCP carries bytes only, with the server's own settings "
                  "and "
                  "no modem lines")
            .arg(line(o.asked));
    case COM_UNCONFIRMED: return tr("%1 (the server did not confirm these settings)").arg(line(o.asked));
    default: break;
    }
    return settings;
}

QString OutcomeWords::source(const ComOutcome& o)
{
    // Tested before the source, because a number given just now needs to be announced, along with
    // whether it lasts beyond this run.
    if (o.flags & COM_JUST_GIVEN)
        return (o.flags & COM_KEPT)
                   ? tr("now %1: it was the one adapter without a COM number, and keeps %1 from now on")
                         .arg(comName(o.comNumber))
                   : tr("now %1: it was the one adapter without a COM number, and keeps %1 for this run only")
                         .arg(comName(o.comNumber));
    switch (o.source) {
    case COM_SOURCE_COMMAND_LINE:
        return tr("set on the command line (--port %1=%2)").arg(o.comNumber).arg(utf8(o.device));
    case COM_SOURCE_ENVIRONMENT: return tr("set by the environment (TELMUR_COM%1)").arg(o.comNumber);
    case COM_SOURCE_REMEMBERED: return tr("remembered for this device");
    case COM_SOURCE_PLATFORM: return tr("the platform's own port");
    default: break;
    }
    // Empty for a source without words; port then leaves out the line that would show it.
    return {};
}

// The ports there are, and how the person gives one of them this number.
QString OutcomeWords::choosing(int comNumber, const QList<ListedPort>& present)
{
    QStringList listed;
    for (const ListedPort& port : present) {
        // The loopback plug is no adapter to choose. Counted here, it would keep the list from
        // being empty and hide the advice to plug one in.
        if (port.device == QLatin1String("loop://"))
            continue;
        const QString described = describedDevice(port.device, port.description);
        QStringList numbers;
        for (int n : port.comNumbers)
            numbers << comName(n);
        // A device can have several numbers: with 3 and 5 the entry starts "COM3, COM5 = ",
        // followed by the device.
        listed << (numbers.isEmpty() ? tr("%1, no COM number").arg(described)
                                     : numbers.join(QLatin1String(", ")) + QLatin1String(" = ") + described);
    }
    if (listed.isEmpty())
        return tr("No serial port is present: plug in the adapter, or start with --port %1=DEVICE.")
            .arg(comNumber);
    // The number is needed in two forms: for 4, the menu hint says COM4 and the option reads
    // --port 4=DEVICE.
    return tr("Present: %1.").arg(listed.join(QLatin1String("; "))) + u' '
           + tr("Right-click the COM selector to give one of them %1, or start with --port %2=DEVICE.")
                 .arg(comName(comNumber))
                 .arg(comNumber);
}

// The adapters no COM number means, each with its description.
QStringList OutcomeWords::adapters(const ComOutcome& o)
{
    QStringList listed;
    for (const QString& adapter : utf8(o.adapters).split(u'\n', Qt::SkipEmptyParts)) {
        // A line is the device, a tab and the description. The second section call has no end, so
        // it takes all that follows the first tab, further tabs included.
        listed << describedDevice(adapter.section(u'\t', 0, 0), portDescription(adapter.section(u'\t', 1)));
    }
    return listed;
}

QString OutcomeWords::comMeaning(const ComOutcome& o, const QList<ListedPort>& present)
{
    const QString com = comName(o.comNumber);
    // Without a device the advice depends on how many adapters have no number: a single one is
    // taken by Open itself, several need a choice by the user, and with none the ports that are
    // present are listed.
    if (o.code != COM_MEANS) {
        const QStringList free = adapters(o);
        const QString start = tr("%1: no device of its own.").arg(com) + u'\n';
        if (free.size() == 1)
            return start + tr("Open gives it %1, the one adapter without a COM number.").arg(free.front());
        if (free.size() > 1)
            return start + tr("Adapters without a COM number: %1.").arg(free.join(QLatin1String(", "))) + u' '
                   + tr("Right-click to give one of them %1.").arg(com);
        return start + choosing(o.comNumber, present);
    }
    // Unknown presence is tested first and adds nothing, so that "not present" is not claimed
    // without knowing.
    const QString presence = (o.flags & COM_PRESENCE_UNKNOWN) ? QString()
                             : (o.flags & COM_PRESENT)        ? tr(", present")
                                                              : tr(", not present");
    return name(o) + presence + u'\n' + source(o);
}

// What to do, where it is the window's to say.
QString OutcomeWords::remedy(const ComOutcome& o, const QList<ListedPort>& present)
{
    // Just the causes that the user can cure in this window, or by giving the number another
    // device. For the others the text is empty, and several of them already carry their advice in
    // cause.
    switch (o.code) {
    case COM_MODE_FIELD: return tr("Correct that field in the window.");
    case COM_NO_SUCH_DEVICE:
    case COM_UNKNOWN_KIND:
    case COM_LOOP_TAKES_NOTHING: return choosing(o.comNumber, present);
    case COM_NOT_SERIAL:
        return tr("Set TELMUR_COM%1 to a serial device such as /dev/ttyUSB0, or right-click the COM selector "
                  "to "
                  "give %2 one.")
            .arg(o.comNumber)
            .arg(comName(o.comNumber));
    case COM_SETTING_REFUSED:
        // Goes with the text in refused that 1.5 stop bits need 5 data bits.
        return o.field == COM_FIELD_STOP_BITS ? tr("Choose 1 or 2 stop bits.")
                                              : tr("Choose a setting the device supports.");
    case COM_NOT_APPLIED: return tr("Choose a setting the device supports.");
    default: break;
    }
    return {};
}

QString OutcomeWords::port(const ComOutcome& o, const ComOutcome& reopening, const QList<ListedPort>& present)
{
    const QString com = comName(o.comNumber);
    // Adds the advice after a space, or leaves the sentence as it is when there is none, without a
    // trailing space.
    auto joined = [](const QString& said, const QString& toDo) {
        return toDo.isEmpty() ? said : said + u' ' + toDo;
    };
    switch (o.code) {
    case COM_NOTHING: return tr("no port opened yet");
    case COM_CLOSED: return tr("%1 closed").arg(com);
    case COM_OPEN: {
        const QString from = source(o);
        // The settings follow the name on one line; where the number comes from goes on a second
        // line, if it is known.
        return name(o) + QLatin1String(", ") + inForce(o) + (from.isEmpty() ? QString() : u'\n' + from);
    }
    // Worded without the COM name and device, unlike the failures at the end: the faulty field may
    // be the port part itself.
    case COM_MODE_FIELD: return joined(cause(o), remedy(o, present));
    case COM_NO_DEVICE_OF_ITS_OWN:
        // More than one free adapter calls for a choice, so they are listed. With one or none the
        // code goes on to the general advice below.
        if (const QStringList free = adapters(o); free.size() > 1)
            return tr("%1: no device of its own, and %2 adapters have no COM number: %3.")
                       .arg(com)
                       .arg(free.size())
                       .arg(free.join(QLatin1String(", ")))
                   + u' '
                   + tr("Right-click the COM selector to give one of them %1, or start with --port "
                        "%2=DEVICE.")
                         .arg(com)
                         .arg(o.comNumber);
        return joined(tr("%1: no device of its own.").arg(com), choosing(o.comNumber, present));
    case COM_NOT_PRESENT:
        return joined(tr("%1 is not present. Plug it in: it keeps %2 in any socket.").arg(name(o), com),
                      choosing(o.comNumber, present));
    case COM_WENT_AWAY: {
        // cause chooses its words by code, but here the code says just that the port went away and
        // the reason is in o.cause. A copy with that reason as its code lets cause word it, while
        // o stays unchanged.
        ComOutcome how = o;
        how.code = o.cause;
        QString said = tr("%1 went away (%2).").arg(name(o), cause(how));
        // Relies on the numeric order of the codes: those from COM_MODE_FIELD on are taken as
        // failures, so a smaller one, such as no outcome yet, adds no sentence.
        if (reopening.code >= COM_MODE_FIELD) {
            QString lastTry = cause(reopening);
            // Some causes end in a full stop and some do not. The sentence below brings its own,
            // so those at the end are removed first to avoid two in a row.
            while (lastTry.endsWith(u'.'))
                lastTry.chop(1);
            said += u' ' + tr("The latest try to reopen it: %1.").arg(lastTry);
        }
        // What the user has to do differs: a network port waits for its server, while a local one
        // has to be plugged in again.
        return said + u' '
               + ((o.flags & COM_NETWORK)
                      ? tr("The port reopens by itself with the same settings once the server is reachable "
                           "again.")
                      : tr("Plug it back in: the port reopens by itself with the same settings."));
    }
    default: break;
    }
    // The general failure: number and device, a colon, what went wrong, and the advice if remedy
    // has one.
    return joined(name(o) + QLatin1String(": ") + cause(o), remedy(o, present));
}

QString OutcomeWords::log(const ComOutcome& o, bool timestamped)
{
    const QString path = utf8(o.device);
    const QString detail = utf8(o.detail);
    const bool again = o.flags & COM_OPENED_AGAIN;
    const bool stopped = o.flags & COM_LOG_STOPPED;
    QString said;
    switch (o.code) {
    // Returns at once, so the prefix for the timestamped log at the end is not put before an empty
    // text.
    case COM_NOTHING: return {};
    case COM_LOGGING:
        said = again
                   ? tr("logging received bytes to %1 (opened again: the file it named was moved or deleted)")
                         .arg(path)
                   : tr("logging received bytes to %1").arg(path);
        break;
    case COM_LOG_WAITING:
        said = tr("waiting for a reader of %1; bytes received until one opens it are not logged").arg(path);
        break;
    case COM_LOG_CANNOT_OPEN:
    case COM_LOG_NOT_A_FILE: {
        // A failed open has its reason in the detail. For a path of the wrong kind the reason
        // comes from o.field, with a general wording for kinds not named.
        const QString why = o.code == COM_LOG_CANNOT_OPEN ? detail
                            : o.field == COM_FILE_FOLDER
                                ? tr("a folder is not a file, a FIFO or a character device")
                            : o.field == COM_FILE_BLOCK_DEVICE
                                ? tr("a block device is not a file, a FIFO or a character device")
                            : o.field == COM_FILE_SOCKET
                                ? tr("a socket is not a file, a FIFO or a character device")
                                : tr("this kind of file is not a file, a FIFO or a character device");
        // Built first as a clause of its own, then set into the frame below. So two flags give
        // four sentences: first opening or opening again, and logging that had been running or had
        // not begun.
        const QString cannot =
            again ? tr("cannot open %1 again after the file it named was moved or deleted: %2").arg(path, why)
                  : tr("cannot open %1 for appending: %2").arg(path, why);
        said = (stopped ? tr("logging stopped: %1") : tr("not logging: %1")).arg(cannot);
        break;
    }
    case COM_LOG_WRITE_FAILED:
        said = tr("logging stopped: writing to %1 failed: %2").arg(path, detail);
        break;
    case COM_LOG_READER_GONE:
        // With the flag set, the path was being opened again and nothing reads what is there now;
        // without it, a reader that had been there left.
        said = again
                   ? tr("logging stopped: cannot open %1 again after the file it named was moved or deleted: "
                        "nothing reads it")
                         .arg(path)
                   : tr("logging stopped: the reader of %1 went away").arg(path);
        break;
    case COM_LOG_SAVE_FAILED: said = tr("logging stopped: saving %1 failed: %2").arg(path, detail); break;
    default: said = tr("log: outcome %1 (%2)").arg(o.code).arg(detail); break;
    }
    // Both logs share the texts above; the prefix tells the user which one is meant.
    return timestamped ? tr("timestamped log: %1").arg(said) : said;
}
