// SPDX-License-Identifier: GPL-3.0-or-later
// The file that keeps the COM numbers the user gives (ports.conf), through
// the library's functions: what it does with each kind of file it may find
// there, and what it reports about it.
#include "TRMCOMdec.h"
#include "ports_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The order counts: place() and the assignment test both compare with >= Found::Unreadable, so the
// two kinds that rest on permissions stay last. A kind added after them would get the own text and
// be skipped for root.
enum class Found {
    Nothing,
    Empty,
    Own,
    Garbage,
    OwnThenGarbage,
    Folder,
    Fifo,
    Device,
    Unreadable,
    ReadOnlyFolder
};

// Four lines long, which the row with garbage after it counts on. The description is in quotes
// because it holds a comma.
const QByteArray ownFile = "[COM2]\ndescription=\"FTDI FT232R USB UART, A1B2C3\"\ndevice=/dev/ttyUSB0\n"
                           "identity=A1B2C3\n";
const QByteArray garbage = "root:x:0:0:root:/root:/bin/bash\n[COM1]\nidentity=x\n";

// Puts what a row finds at path; returns false when it could not.
bool place(Found found, const QString& path)
{
    switch (found) {
    case Found::Nothing:
    // Nothing to make here: the device row's target is /dev/null, which exists already.
    case Found::Device: return true;
    case Found::Folder: return QDir().mkpath(path);
    case Found::Fifo: return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    default: break;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Unreadable and ReadOnlyFolder hold the terminal's own text too, so that only the missing
    // rights can be the reason for a refusal. Empty falls through to the last branch.
    const QByteArray text = found == Found::Own || found >= Found::Unreadable ? ownFile
                            : found == Found::Garbage                         ? garbage
                            : found == Found::OwnThenGarbage ? ownFile + "\nexport PATH=/tmp\n"
                                                             : QByteArray();
    if (file.write(text) != text.size())
        return false;
    file.close();
    if (found == Found::Unreadable)
        return file.setPermissions({});
    // The file itself stays writable; only its folder is closed to new entries, so no lock file
    // can be created beside it.
    if (found == Found::ReadOnlyFolder)
        return QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::ExeOwner);
    return true;
}

// Only a regular file is opened, as opening a fifo to read would block until somebody writes to
// it. A missing, unreadable or other kind of file gives empty bytes; links are followed.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a library function writes, and what it returns.
template <typename Call> std::pair<std::int32_t, QString> asked(Call call)
{
    // Filled with NUL, so a call that writes nothing yields an empty string; the conversion below
    // stops at the first NUL.
    QByteArray text(4096, '\0');
    const std::int32_t result = call(text.data(), static_cast<std::int32_t>(text.size()));
    return {result, QString::fromUtf8(text.constData())};
}

}  // namespace

class PortsFileTest : public QObject {
    Q_OBJECT
private slots:
    void textIsAsQtSettingsWroteIt_data();
    void textIsAsQtSettingsWroteIt();
    void assignmentKeepsOnlyTheTerminalsOwnFile_data();
    void assignmentKeepsOnlyTheTerminalsOwnFile();

private:
    // Shared by both tests and all their rows; the assignment rows keep apart by subfolders named
    // after their data tags.
    QTemporaryDir dir_;
};

void PortsFileTest::assignmentKeepsOnlyTheTerminalsOwnFile_data()
{
    QTest::addColumn<int>("found");
    QTest::addColumn<bool>("throughLink");  // ports.conf is a link to what was found, elsewhere
    QTest::addColumn<int>("result");        // ASSIGNCOM's
    QTest::addColumn<int>("cause");         // why the number is not kept; 0 where it is
    QTest::addColumn<int>("field");         // the kind of file found, for COM_FILE_NOT_REGULAR
    QTest::addColumn<int>("line");          // the first line that is none of the terminal's

    // What ASSIGNCOM returns in each case. ASSIGNINFO, checked at the end of the test, returns 1
    // and 0 for the same two cases.
    const int kept = 1, thisRunOnly = 2;
    QTest::newRow("missing: created") << int(Found::Nothing) << false << kept << 0 << 0 << 0;
    QTest::newRow("empty: written") << int(Found::Empty) << false << kept << 0 << 0 << 0;
    QTest::newRow("own: written") << int(Found::Own) << false << kept << 0 << 0 << 0;
    QTest::newRow("link to own: written at its target") << int(Found::Own) << true << kept << 0 << 0 << 0;
    QTest::newRow("garbage: untouched")
        << int(Found::Garbage) << false << thisRunOnly << int(COM_FILE_FOREIGN) << 0 << 1;
    QTest::newRow("own, then garbage: untouched")
        << int(Found::OwnThenGarbage) << false << thisRunOnly << int(COM_FILE_FOREIGN) << 0 << 6;
    QTest::newRow("link to a foreign file: untouched")
        << int(Found::Garbage) << true << thisRunOnly << int(COM_FILE_FOREIGN) << 0 << 1;
    QTest::newRow("folder") << int(Found::Folder) << false << thisRunOnly << int(COM_FILE_NOT_REGULAR)
                            << int(COM_FILE_FOLDER) << 0;
    QTest::newRow("fifo") << int(Found::Fifo) << false << thisRunOnly << int(COM_FILE_NOT_REGULAR)
                          << int(COM_FILE_FIFO) << 0;
    QTest::newRow("link to a fifo") << int(Found::Fifo) << true << thisRunOnly << int(COM_FILE_NOT_REGULAR)
                                    << int(COM_FILE_FIFO) << 0;
    // place() creates nothing, but the link is still made, so it dangles; the target's folder does
    // exist.
    QTest::newRow("link to nothing") << int(Found::Nothing) << true << thisRunOnly
                                     << int(COM_LINK_LEADS_NOWHERE) << 0 << 0;
    QTest::newRow("link to a device") << int(Found::Device) << true << thisRunOnly
                                      << int(COM_FILE_NOT_REGULAR) << int(COM_FILE_CHARACTER_DEVICE) << 0;
    QTest::newRow("unreadable") << int(Found::Unreadable) << false << thisRunOnly << int(COM_FILE_UNREADABLE)
                                << 0 << 0;
    QTest::newRow("folder not writable")
        << int(Found::ReadOnlyFolder) << false << thisRunOnly << int(COM_FILE_NOT_LOCKABLE) << 0 << 0;
}

void PortsFileTest::assignmentKeepsOnlyTheTerminalsOwnFile()
{
    QFETCH(int, found);
    QFETCH(bool, throughLink);
    QFETCH(int, result);
    QFETCH(int, cause);
    QFETCH(int, field);
    QFETCH(int, line);
    if (Found(found) >= Found::Unreadable && geteuid() == 0)
        QSKIP("root reads and writes whatever the permissions say");

    // A configuration folder per row, as another user's or another run's.
    const QString config = dir_.filePath(QTest::currentDataTag());
    const QString path = config + "/telmur-terminal/ports.conf";
    // What a row finds is put at target, and the link, if there is one, at path. Without a link
    // the two are the same name.
    const QString target = Found(found) == Found::Device ? QString("/dev/null")
                           : throughLink                 ? config + "/dotfiles/ports.conf"
                                                         : path;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()) && QDir().mkpath(QFileInfo(target).path()));
    // Only the rows that took rights away give them back: a permission set
    // through the link of the device row would land on /dev/null itself.
    const auto restore = qScopeGuard([&] {
        // QVERIFY and QCOMPARE leave the function when they fail, so a guard set up before place()
        // gives the rights back on every way out.
        if (Found(found) == Found::ReadOnlyFolder)
            QFile::setPermissions(QFileInfo(path).path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (Found(found) == Found::Unreadable)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    });
    QVERIFY(place(Found(found), target));
    if (throughLink)
        QVERIFY(QFile::link(target, path));
    const QByteArray before = bytesOf(target);
    // Set before ASSIGNCOM, which must find this row's file. The rows run in one process, so they
    // need the library to look the folder up anew and not keep the first row's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    const std::int32_t assigned = ASSIGNCOM(3, "loop://");

    const auto [state, meaning] =
        asked([](char* text, std::int32_t size) { return COMMEANING(3, text, size); });
    QCOMPARE(state, 1);  // given, whether kept or for this run only
    QVERIFY2(meaning.startsWith("COM3 = loop://"), qPrintable(meaning));
    // Replacing ports.conf by renaming a new file over it would turn the link into a plain file;
    // this would show it.
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
    QCOMPARE(assigned, result);
    ComOutcome told{};
    const std::int32_t code = COMOUTCOME(COM_ABOUT_ASSIGNMENT, &told);
    // The code comes back twice, as the return value and in the struct, and both must agree.
    QCOMPARE(code, told.code);
    QCOMPARE(QString::fromUtf8(told.device), path);
    // ASSIGNINFO says the same in words.
    const auto [kept, keeping] = asked(ASSIGNINFO);
    QVERIFY2(keeping.contains(path), qPrintable(keeping));
    if (cause == 0) {
        const QByteArray after = bytesOf(target);
        QVERIFY2(after.contains("[COM3]\ndescription=\ndevice=loop://\nidentity=loop://\n"),
                 after.constData());
        // What was there stays as it was, with COM3 added behind it. Where the file was missing or
        // empty, before is empty and this holds by itself.
        QVERIFY2(after.startsWith(before), after.constData());
        QCOMPARE(told.code, int(COM_NUMBERS_KEPT));
        QCOMPARE(kept, 1);
        if (throughLink)
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        return;
    }
    // For the link to nothing, before is empty, so a file with text created at the target would
    // show here.
    QCOMPARE(bytesOf(target), before);
    QCOMPARE(told.code, int(COM_NUMBERS_NOT_KEPT));
    QCOMPARE(told.cause, cause);
    QCOMPARE(told.field, field);
    QCOMPARE(told.line, line);
    QCOMPARE(bool(told.flags & COM_THROUGH_LINK), throughLink);
    // The target is named only when a link led there; told.device holds the path of ports.conf in
    // either case.
    QCOMPARE(QString::fromUtf8(told.fieldText), throughLink ? target : QString());
    // Only the unreadable row carries a system error; a lock file that cannot be made is told by
    // its cause and its name alone.
    QCOMPARE(told.systemError, cause == COM_FILE_UNREADABLE ? EACCES : 0);
    QCOMPARE(QString::fromUtf8(told.detail), cause == COM_FILE_UNREADABLE ? "Permission denied" : "");
    QCOMPARE(QString::fromUtf8(told.lockFile), cause == COM_FILE_NOT_LOCKABLE ? path + ".lock" : QString());
    QCOMPARE(kept, 0);
}

// Files written before the terminal wrote them itself still read, and what
// it writes reads back there, byte for byte.
void PortsFileTest::textIsAsQtSettingsWroteIt_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("plain") << "built-in serial port";
    QTest::newRow("comma") << "FTDI FT232R USB UART, A1B2C3";
    // Without quotes, blanks at the ends of an INI value would be lost on reading.
    QTest::newRow("blanks at the ends") << " Maker ";
    QTest::newRow("quotes and backslashes") << R"(say "hi" \ C:\x)";
    QTest::newRow("at sign first") << "@Variant(x)";
    QTest::newRow("equals and semicolon") << "a=b;c";
    // The "2" after character 1 is deliberate in its place: written as \x1 followed by a bare 2,
    // the pair would read back as \x12, one character instead of two.
    QTest::newRow("control characters") << QString("a\tb\nc") + QChar(1) + "2" + QChar(0x1f);
    QTest::newRow("not ASCII") << QString::fromUtf8("Prolific Technology Inc. – Schnittstelle Ü");
    QTest::newRow("empty") << "";
}

void PortsFileTest::textIsAsQtSettingsWroteIt()
{
    QFETCH(QString, description);
    const QString path = dir_.filePath("settings.conf");
    // The rows share this name, and QSettings would merge its keys into a file left by the row
    // before.
    QFile::remove(path);
    {
        // The inner scope matters: QSettings writes its changes out when destroyed, so the file is
        // complete before bytesOf() reads it.
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup("COM2");
        settings.setValue("identity", "A1B2C3");
        settings.setValue("device", "/dev/ttyUSB0");
        settings.setValue("description", description);
        settings.endGroup();
        settings.beginGroup("COM5");
        settings.setValue("identity", "loop://");
        settings.setValue("device", "loop://");
        settings.setValue("description", "");
    }
    const QByteArray written = bytesOf(path);

    const trmcom::PortsText read = trmcom::readPortsText(written.toStdString());
    // 0 means that no line was foreign; line numbers count from 1.
    QCOMPARE(read.foreignLine, 0);
    QCOMPARE(read.ports.size(), 2u);
    QCOMPARE(QString::fromStdString(read.ports.at(2).description), description);
    QCOMPARE(QString::fromStdString(read.ports.at(5).identity), QString("loop://"));
    // Byte for byte, so portsText() must match QSettings in quoting and escapes, and also in the
    // order of sections and keys and the blank lines between them.
    QCOMPARE(QByteArray::fromStdString(trmcom::portsText(read.ports)), written);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(PortsFileTest)
#include "test_ports_file.moc"
