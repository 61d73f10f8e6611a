// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the COM numbers given to devices last beyond this run, in the
// user's language: where they are kept, or what is wrong with the file that
// should keep them and what the person does about it.
#include "outcome_words.h"

namespace {

// Words whether COM numbers given to devices outlast this run. keeping chooses by o.code, and for
// a file that cannot be used notKept picks a fault and a remedy by o.cause. The faults name the
// file through keptFile, so a link is shown together with its target. numbersNotKeptWord asks for
// the outcome itself and has words just for the case where keeping failed.
QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The file as a person must look at it: where a link leads, too.
QString OutcomeWords::keptFile(const ComOutcome& o)
{
    // With the link flag set, fieldText is read as the link's target. The two-argument arg fills
    // both places in one pass, so a "%2" inside the first path is left alone.
    return (o.flags & COM_THROUGH_LINK) ? tr("%1 (a link to %2)").arg(utf8(o.device), utf8(o.fieldText))
                                        : utf8(o.device);
}

QString OutcomeWords::notRegular(const ComOutcome& o)
{
    const QString file = keptFile(o);
    // Block and character devices share one wording; a kind without a case gets the general
    // sentence at the end.
    switch (o.field) {
    case COM_FILE_FOLDER: return tr("%1 is a folder, not a file").arg(file);
    case COM_FILE_FIFO: return tr("%1 is a named pipe, not a file").arg(file);
    case COM_FILE_SOCKET: return tr("%1 is a socket, not a file").arg(file);
    case COM_FILE_BLOCK_DEVICE:
    case COM_FILE_CHARACTER_DEVICE: return tr("%1 is a device, not a file").arg(file);
    default: break;
    }
    return tr("%1 is not a regular file").arg(file);
}

QString OutcomeWords::notKept(const ComOutcome& o)
{
    const QString file = keptFile(o);
    const QString moveItAway = tr("move it away, and they are kept in a new file there.");
    const QString tryAgain = tr("try again, or check the folder's permissions.");
    QString fault;
    // The default remedy, kept by the causes that set no other: unreadable, not regular, too
    // large, foreign and unknown ones.
    QString toDo = moveItAway;
    switch (o.cause) {
    case COM_FILE_UNREADABLE: fault = tr("%1 cannot be read (%2)").arg(file, utf8(o.detail)); break;
    case COM_FILE_NOT_REGULAR: fault = notRegular(o); break;
    case COM_FILE_TOO_LARGE:
        fault = tr("%1 is larger than the terminal's COM numbers ever are").arg(file);
        break;
    case COM_LINK_LEADS_NOWHERE:
        fault = tr("%1 leads nowhere").arg(file);
        toDo = tr("remove the link, or put the terminal's file where it leads.");
        break;
    case COM_FILE_FOREIGN:
        fault = tr("%1 holds more than the terminal's COM numbers (line %2 is none of them), so the terminal "
                   "leaves it as it is")
                    .arg(file)
                    .arg(o.line);
        break;
    case COM_FOLDER_NOT_MADE:
        fault = tr("%1 cannot be made (its folder %2 cannot be created)").arg(file, utf8(o.fieldText));
        toDo = tr("check that folder's permissions.");
        break;
    case COM_FILE_LOCKED:
        fault = tr("%1 is being changed by another program (it holds %2)").arg(file, utf8(o.lockFile));
        toDo = tryAgain;
        break;
    case COM_FILE_NOT_LOCKABLE:
        fault = tr("%1 cannot be locked (%2 cannot be made)").arg(file, utf8(o.lockFile));
        toDo = tryAgain;
        break;
    case COM_FILE_NOT_WRITTEN:
        fault = tr("%1 could not be written (%2)").arg(file, utf8(o.detail));
        toDo = tr("make room on the disk, or check the permissions of the file and its folder.");
        break;
    default: fault = tr("%1 cannot keep them").arg(file); break;
    }
    // The fault goes in without a full stop, which the frame supplies, while the remedy brings its
    // own: "COM numbers cannot be kept: X is a folder, not a file. Numbers given now last for this
    // run only; move it away, ..."
    return tr("COM numbers cannot be kept: %1. Numbers given now last for this run only; %2")
        .arg(fault, toDo);
}

QString OutcomeWords::keeping(const ComOutcome& o)
{
    switch (o.code) {
    case COM_NUMBERS_KEPT: return tr("COM numbers given to devices are kept in %1.").arg(utf8(o.device));
    case COM_NUMBERS_NOT_KEPT_BY_BUILD:
        return tr("This build keeps no COM numbers: --port N=DEVICE or TELMUR_COM<n> name a device.");
    case COM_NUMBERS_NOT_KEPT:
        // Handled before notKept, whose every sentence names a file; without a configuration
        // folder the remedy is to set HOME.
        if (o.cause == COM_NO_CONFIGURATION_FOLDER)
            return tr(
                "COM numbers cannot be kept: there is no configuration folder (HOME is not set). Numbers "
                "given now last for this run only; set HOME, and they are kept in "
                "~/.config/telmur-terminal.");
        return notKept(o);
    default: break;
    }
    // Empty for a code that says nothing about keeping.
    return {};
}

// Empty when the numbers are kept, and also when the build keeps none, since that has a code of
// its own.
QString numbersNotKeptWord()
{
    ComOutcome told{};
    // The call both returns the code and fills told, and the condition is evaluated first, so
    // keeping reads a filled outcome.
    return COMOUTCOME(COM_ABOUT_ASSIGNMENT, &told) == COM_NUMBERS_NOT_KEPT ? OutcomeWords::keeping(told)
                                                                           : QString();
}
