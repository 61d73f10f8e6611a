// SPDX-License-Identifier: GPL-3.0-or-later
// Which device a COM number means, the one adapter given at Open, and an
// adapter found again by its identity: the library over an in-memory port
// list, with pseudo-terminals where something is opened.
#include "com_meaning.h"
#include "far_end.h"
#include "port.h"

#include <QFileInfo>
#include <QTest>
#include <map>

using trmcom::Meaning;
using trmcom::PresentPort;
using trmcom::RememberedPort;
using trmcom::Source;

namespace {

// The machine's ports as a test sets them, and what the user's
// configuration holds.
class Catalogue final : public trmcom::PortCatalogue {
public:
    // present() hands this list out by reference, so a test plugs an adapter in or pulls it out by
    // changing the vector, even while a port is open.
    std::vector<PresentPort> ports;
    // Keyed by COM number. Tests fill it to stand for an earlier run's choices and read it
    // afterwards to see what the library stored or freed.
    std::map<int, RememberedPort> kept;
    // Decides what remember() and forget() return. A test that wants numbers that cannot be kept
    // replaces it before anything is opened.
    trmcom::Outcome keep = trmcom::outcomeOf(COM_NUMBERS_KEPT);

    const std::vector<PresentPort>& present() override { return ports; }
    // The count stands still even when a test alters ports, so nothing in these tests is announced
    // through it.
    std::uint64_t changes() override { return 0; }
    // A device name and its by-id link must give the same key, or one adapter would look like two.
    // The list is searched first because listed adapters have no file on disk:
    // "/dev/serial/by-id/usb-Maker_OTHER" gives "/dev/ttyUSB0" when that adapter is listed. Other
    // paths are resolved through their links, and one that does not exist gives an empty key.
    std::string fileKey(const std::string& path) override
    {
        for (const PresentPort& port : ports)
            if (port.device == path || port.stablePath == path)
                return port.fileKey;
        return QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString();
    }
    std::map<int, RememberedPort> remembered() override { return kept; }
    // The number is stored even when keep says it cannot be kept; only the result tells the two
    // apart. So a number given "for this run only" is still found by a second open in the same
    // run.
    bool remember(int comNumber, const RememberedPort& port) override
    {
        kept[comNumber] = port;
        return keep.code == COM_NUMBERS_KEPT;
    }
    // As in remember(), the entry goes in either case and the result says whether that will last.
    bool forget(int comNumber) override
    {
        kept.erase(comNumber);
        return keep.code == COM_NUMBERS_KEPT;
    }
    trmcom::Outcome keeping() override { return keep; }
};

// An adapter that is only listed; nothing can open it.
PresentPort listedAdapter(const std::string& name, const std::string& serial)
{
    // In order: device, stable path, description, identity, file key, and whether the port is
    // built in. The identity is the bare serial, so the same adapter can be listed under another
    // device name and still be recognised.
    return {"/dev/" + name,    "/dev/serial/by-id/usb-Maker_" + serial,
            "Maker " + serial, serial,
            "/dev/" + name,    false};
}

// An adapter whose device is the pseudo-terminal behind path.
PresentPort openableAdapter(const QString& path, const std::string& serial)
{
    // The far end must exist before this is called: the file key is the link's resolved target,
    // and canonicalFilePath() returns an empty string for a path that is not there.
    const std::string device = path.toStdString();
    return {device, "", "Maker " + serial, serial, QFileInfo(path).canonicalFilePath().toStdString(), false};
}

// COM2's platform port; only ever listed, never opened.
const PresentPort builtInUart{"/dev/ttyS1", "", "built-in serial port", "/dev/ttyS1", "/dev/ttyS1", true};

QString text(const std::string& s) { return QString::fromStdString(s); }

// Polls as the window does, until the port is open or the time is up.
bool reopens(trmcom::Port& port, int timeoutMs = 5000)
{
    // The result of waiting() is ignored here, as the call is made for its other effect: polling
    // is what lets a lost port look for its device again. The state is read once more after the
    // loop, so a port opened by the last poll still counts.
    QDeadlineTimer deadline(timeoutMs);
    while (port.state() != trmcom::Port::State::Open && !deadline.hasExpired()) {
        port.waiting();
        QThread::msleep(10);
    }
    return port.state() == trmcom::Port::State::Open;
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no row sees
// another's ports, numbers or settings. The temporary folder is the exception: it lasts for the
// whole run, and link names such as ttyUSB1 are used in it again.
class ComNumbersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void meaningFollowsThePrecedence_data();
    void meaningFollowsThePrecedence();
    void toolTipSaysWhatTheNumberMeans_data();
    void toolTipSaysWhatTheNumberMeans();
    void openGivesTheOneAdapterWithoutANumber_data();
    void openGivesTheOneAdapterWithoutANumber();
    void twoAdaptersWithoutANumberGetNoneAndAreListed();
    void choosingMovesANumberAndFreesIt();
    void noSuchDeviceListsThePresentPortsAndHowToChoose();
    void adapterBackUnderAnotherNameKeepsItsNumber();

private:
    Catalogue catalogue_;
    QTemporaryDir dir_;
};

void ComNumbersTest::init()
{
    // Assigning a fresh value empties the ports and the kept numbers and sets keep back to its
    // default. The object stays at the same address, which the library is given next.
    catalogue_ = Catalogue{};
    trmcom::usePortCatalogue(&catalogue_);
    // Both settings outrank the catalogue. A variable left by the row before, or set in the shell
    // that started the test, would otherwise decide what a number means.
    for (int n = 0; n < trmcom::comNumbers; ++n) {
        qunsetenv(qPrintable(QStringLiteral("TELMUR_COM%1").arg(n)));
        trmcom::setCommandLinePort(n, "");
    }
}

// Takes back the pointer given in init(), so that it does not outlive catalogue_.
void ComNumbersTest::cleanup() { trmcom::usePortCatalogue(nullptr); }

void ComNumbersTest::meaningFollowsThePrecedence_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("adapterPresent");
    QTest::addColumn<bool>("uartPresent");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("present");   // -1: cannot tell
    QTest::addColumn<QString>("from");  // as the tool tips name it

    // The sources travel through the table as int, and the test casts the library's answer the
    // same way before comparing.
    const int cl = int(Source::CommandLine), env = int(Source::Environment), kept = int(Source::Remembered),
              platform = int(Source::Platform), none = int(Source::None);
    // /dev/ttyACM0 is not in the list, hence present 0. A setting of higher rank wins even when
    // its device is absent and a remembered one is plugged in.
    QTest::newRow("command line beats all") << "/dev/ttyACM0"
                                            << "/dev/ttyUSB9" << true << true << true << "/dev/ttyACM0" << cl
                                            << 0 << "set on the command line (--port 2=/dev/ttyACM0)";
    QTest::newRow("environment beats remembered") << ""
                                                  << "/dev/ttyUSB0" << true << true << true << "/dev/ttyUSB0"
                                                  << env << 1 << "set by the environment (TELMUR_COM2)";
    // The adapter was remembered as /dev/ttyUSB7 but is listed as /dev/ttyUSB0. The identity A1
    // joins the two, and the name it has now is the one reported.
    QTest::newRow("remembered beats platform")
        << ""
        << "" << true << true << true << "/dev/ttyUSB0" << kept << 1 << "remembered for this device";
    // With the adapter away, its last known name is reported as not present. The number does not
    // fall back to the built-in port, though that one is there.
    QTest::newRow("remembered, unplugged")
        << ""
        << "" << true << false << true << "/dev/ttyUSB7" << kept << 0 << "remembered for this device";
    QTest::newRow("platform where its UART exists")
        << ""
        << "" << false << true << true << "/dev/ttyS1" << platform << 1 << "the platform's own port";
    // An adapter is present, yet the number still means nothing: asking for the meaning gives no
    // adapter away, only opening does.
    QTest::newRow("placeholder UART means nothing")
        << ""
        << "" << false << true << false << "" << none << -1 << "no device of its own";
    // The loopback plug counts as present without being in the list of ports.
    QTest::newRow("loop:// on the command line")
        << "loop://"
        << "" << true << true << true << "loop://" << cl << 1 << "set on the command line (--port 2=loop://)";
    QTest::newRow("loop:// in the environment") << ""
                                                << "loop://" << false << false << false << "loop://" << env
                                                << 1 << "set by the environment (TELMUR_COM2)";
}

void ComNumbersTest::meaningFollowsThePrecedence()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, environment);
    QFETCH(bool, remembered);
    QFETCH(bool, adapterPresent);
    QFETCH(bool, uartPresent);
    QFETCH(QString, device);
    QFETCH(int, source);
    QFETCH(int, present);
    QFETCH(QString, from);

    trmcom::setCommandLinePort(2, commandLine.toStdString());
    if (!environment.isEmpty())
        qputenv("TELMUR_COM2", environment.toLocal8Bit());
    // The fields are identity, device and description. The device name differs from that of the
    // listed adapter, so only the identity can match them.
    if (remembered)
        catalogue_.kept[2] = {"A1", "/dev/ttyUSB7", "Maker A1"};
    if (adapterPresent)
        catalogue_.ports.push_back(listedAdapter("ttyUSB0", "A1"));
    if (uartPresent)
        catalogue_.ports.push_back(builtInUart);

    const Meaning meaning = trmcom::meaningOf(2);
    QCOMPARE(text(meaning.device), device);
    QCOMPARE(int(meaning.source), source);
    // present is an optional: empty when there is no device to ask about, which the table writes
    // as -1.
    QCOMPARE(meaning.present ? int(*meaning.present) : -1, present);
    QCOMPARE(text(trmcom::sourceText(meaning)), from);
}

void ComNumbersTest::toolTipSaysWhatTheNumberMeans_data()
{
    QTest::addColumn<int>("adapters");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<QStringList>("says");

    // The first column is how many adapters are listed, named ttyUSB0 with serial A0, ttyUSB1 with
    // A1 and so on. The remembered one is always A0 at /dev/ttyUSB7, so one adapter means present
    // under a new name and none means unplugged.
    QTest::newRow("remembered, present")
        << 1 << true << QStringList{"COM2 = /dev/ttyUSB0 (Maker A0), present", "remembered"};
    QTest::newRow("remembered, unplugged")
        << 0 << true << QStringList{"COM2 = /dev/ttyUSB7 (Maker A0), not present", "remembered"};
    QTest::newRow("nothing, one adapter free")
        << 1 << false << QStringList{"COM2: no device of its own", "Open gives it /dev/ttyUSB0 (Maker A0)"};
    QTest::newRow("nothing, two adapters free")
        << 2 << false
        << QStringList{"no device of its own", "/dev/ttyUSB0 (Maker A0), /dev/ttyUSB1 (Maker A1)",
                       "Give one of them COM2"};
    QTest::newRow("nothing present") << 0 << false
                                     << QStringList{"no device of its own", "No serial port is present",
                                                    "TELMUR_COM2"};
}

void ComNumbersTest::toolTipSaysWhatTheNumberMeans()
{
    QFETCH(int, adapters);
    QFETCH(bool, remembered);
    QFETCH(QStringList, says);
    for (int i = 0; i < adapters; ++i)
        catalogue_.ports.push_back(listedAdapter(std::string("ttyUSB").append(std::to_string(i)),
                                                 std::string("A").append(std::to_string(i))));
    if (remembered)
        catalogue_.kept[2] = {"A0", "/dev/ttyUSB7", "Maker A0"};

    const QString tip = text(trmcom::meaningText(trmcom::meaningOf(2)));
    // Only these parts are fixed, not the text between them. A failure prints the whole tip.
    for (const QString& part : says)
        QVERIFY2(tip.contains(part), qPrintable(tip));
}

// Only an adapter that no number means yet is given away.
void ComNumbersTest::openGivesTheOneAdapterWithoutANumber_data()
{
    QTest::addColumn<QString>("otherAdapterIs");
    QTest::newRow("the only adapter") << "";
    QTest::newRow("other adapter remembered as COM3") << "remembered";
    QTest::newRow("other adapter named by TELMUR_COM1, through its by-id link") << "environment";
    QTest::newRow("other adapter given COM4 on the command line") << "command line";
    QTest::newRow("the only adapter, where numbers cannot be kept") << "not kept";
}

void ComNumbersTest::openGivesTheOneAdapterWithoutANumber()
{
    QFETCH(QString, otherAdapterIs);
    const PresentPort other = listedAdapter("ttyUSB0", "OTHER");
    if (!otherAdapterIs.isEmpty() && otherAdapterIs != "not kept")
        catalogue_.ports.push_back(other);
    if (otherAdapterIs == "remembered")
        catalogue_.kept[3] = {other.identity, other.device, other.description};
    // Set through the by-id link, while the list knows the adapter as /dev/ttyUSB0. Unless both
    // lead to one file key, this adapter would pass for free, and Open would find two candidates
    // instead of one.
    if (otherAdapterIs == "environment")
        qputenv("TELMUR_COM1", other.stablePath.c_str());
    if (otherAdapterIs == "command line")
        trmcom::setCommandLinePort(4, other.device);
    // The outcome names the reason, the kind of file in the way and its path; the sentence below
    // is what the library must make of these.
    trmcom::Outcome folder = trmcom::outcomeOf(COM_NUMBERS_NOT_KEPT);
    folder.cause = COM_FILE_NOT_REGULAR;
    folder.field = COM_FILE_FOLDER;
    folder.device = "ports.conf";
    const std::string notKept =
        "COM numbers cannot be kept: ports.conf is a folder, not a file. Numbers given "
        "now last for this run only; move it away, and they are kept in a new file "
        "there.";
    if (otherAdapterIs == "not kept")
        catalogue_.keep = folder;
    // The board comes first, as openableAdapter() resolves the link that it makes.
    const QString link = dir_.filePath("ttyUSB1");
    FarEnd board(link);
    catalogue_.ports.push_back(openableAdapter(link, "A1B2C3"));
    // A built-in port is the platform's, never given away. (Not a ttyS: no
    // COM number here may mean a port of the machine itself.)
    catalogue_.ports.push_back(
        {"/dev/ttyAMA0", "", "built-in serial port", "/dev/ttyAMA0", "/dev/ttyAMA0", true});

    trmcom::Port port;
    // open() returns the COM number it opened, and 0 when it opened none.
    QCOMPARE(port.open("COM2:1200,N,8,1"), 2);
    QVERIFY2(text(port.message()).startsWith("COM2 = " + link + " (Maker A1B2C3), 1200 baud"),
             port.message().c_str());
    QVERIFY2(text(port.message()).contains("now COM2"), port.message().c_str());
    // The message must end this way, so when numbers cannot be kept the person reads the reason
    // last, right after being told that the number holds for this run.
    const std::string lasts = otherAdapterIs == "not kept" ? "for this run only. " + notKept : "from now on";
    QVERIFY2(port.message().ends_with("keeps COM2 " + lasts), port.message().c_str());
    QCOMPARE(text(catalogue_.kept.at(2).identity), QString("A1B2C3"));

    // A byte that arrives at the board proves that the adapter's device was opened, not merely
    // named in the message.
    QVERIFY(port.sendByte('T'));
    QCOMPARE(board.read(1), QByteArray("T"));
    port.close();
    // The second open finds the number already given and must say so, rather than give it again.
    // This holds in the "not kept" row too, since the catalogue still has the entry.
    QCOMPARE(port.open("COM2:1200,N,8,1"), 2);
    QVERIFY2(text(port.message()).contains("remembered"), port.message().c_str());
}

void ComNumbersTest::twoAdaptersWithoutANumberGetNoneAndAreListed()
{
    catalogue_.ports = {listedAdapter("ttyUSB0", "A"), listedAdapter("ttyUSB1", "B")};
    trmcom::Port port;
    QCOMPARE(port.open("COM2:1200,N,8,1"), 0);
    const QString why = text(port.message());
    for (const char* part :
         {"COM2: no device of its own", "2 adapters have no COM number", "/dev/ttyUSB0 (Maker A)",
          "/dev/ttyUSB1 (Maker B)", "Give one of them COM2", "--port 2="})
        QVERIFY2(why.contains(part), qPrintable(why));
    // A refused open must leave no trace: had it remembered either adapter, the next open would
    // take that one without asking.
    QVERIFY(catalogue_.kept.empty());
}

void ComNumbersTest::choosingMovesANumberAndFreesIt()
{
    const PresentPort adapter = listedAdapter("ttyUSB0", "A");
    catalogue_.ports = {adapter};
    const auto kept = trmcom::Assigned::Kept;
    QCOMPARE(trmcom::assignCom(2, adapter.stablePath), kept);  // a link to the device will do
    QCOMPARE(text(trmcom::meaningOf(2).device), QString("/dev/ttyUSB0"));
    // The adapter already has COM2, so giving it COM3 has to take COM2 away.
    QCOMPARE(trmcom::assignCom(3, adapter.device), kept);
    QCOMPARE(catalogue_.kept.count(2), 0u);  // one number per device
    QCOMPARE(text(catalogue_.kept.at(3).identity), QString("A"));
    QCOMPARE(trmcom::assignCom(4, "loop://"), kept);
    // One line per port: number, device, stable path and description, parted by tabs. The loopback
    // plug is listed because it has a number, with its stable path left empty.
    QCOMPARE(text(trmcom::portListText()), QString("3\t/dev/ttyUSB0\t/dev/serial/by-id/usb-Maker_A\tMaker A\n"
                                                   "4\tloop://\t\tthe loopback plug\n"));

    QCOMPARE(trmcom::assignCom(5, "/dev/ttyUSB9"),
             trmcom::Assigned::Nothing);                                   // not present: nothing to stick to
    QCOMPARE(trmcom::assignCom(8, "loop://"), trmcom::Assigned::Nothing);  // not one of the window's numbers
    // An empty device frees the number.
    QCOMPARE(trmcom::assignCom(3, ""), kept);
    QCOMPARE(trmcom::assignCom(4, ""), kept);
    QVERIFY(catalogue_.kept.empty());
}

void ComNumbersTest::noSuchDeviceListsThePresentPortsAndHowToChoose()
{
    catalogue_.ports = {listedAdapter("ttyUSB0", "A"), listedAdapter("ttyUSB1", "B")};
    catalogue_.kept[3] = {"A", "/dev/ttyUSB0", "Maker A"};
    // Nothing was ever made at this path. COM2 therefore has a meaning but no device, and the open
    // must fail rather than hand over adapter B, although B is the only one without a number.
    qputenv("TELMUR_COM2", dir_.filePath("gone").toLocal8Bit());
    trmcom::Port port;
    QCOMPARE(port.open("COM2:1200,N,8,1"), 0);
    const QString why = text(port.message());
    for (const char* part : {"no such device", "COM3 = /dev/ttyUSB0 (Maker A)",
                             "/dev/ttyUSB1 (Maker B), no COM number", "Give one of them COM2", "TELMUR_COM2"})
        QVERIFY2(why.contains(part), qPrintable(why));
}

void ComNumbersTest::adapterBackUnderAnotherNameKeepsItsNumber()
{
    const QString first = dir_.filePath("ttyUSB0"), second = dir_.filePath("ttyUSB1");
    catalogue_.kept[2] = {"A1B2C3", first.toStdString(), "Maker A1B2C3"};
    // The order matters: the far end makes the link, the catalogue entry resolves it, and only
    // then can the port open it.
    auto board = std::make_unique<FarEnd>(first);
    catalogue_.ports = {openableAdapter(first, "A1B2C3")};
    trmcom::Port port;
    QCOMPARE(port.open("COM2:1200,N,8,1"), 2);

    // Unplugging takes both steps, the far end closed and the adapter off the list. It is the next
    // poll that notices, returning 0 bytes and leaving the port Lost instead of closed.
    board.reset();
    catalogue_.ports.clear();
    QCOMPARE(port.waiting(), 0);
    QCOMPARE(port.state(), trmcom::Port::State::Lost);

    // Another adapter under the old name is not this number's device.
    FarEnd stranger(first);
    catalogue_.ports = {openableAdapter(first, "STRANGER")};
    // This waits out the full second, since the point is that nothing happens in it.
    QVERIFY(!reopens(port, 1000));

    // The stranger stays listed under the old name while the right adapter appears under a new
    // one, so the port has to choose by identity.
    board = std::make_unique<FarEnd>(second);
    catalogue_.ports.push_back(openableAdapter(second, "A1B2C3"));
    QVERIFY(reopens(port));
    QVERIFY2(text(port.message()).startsWith("COM2 = " + second), port.message().c_str());
    QCOMPARE(text(catalogue_.kept.at(2).device), second);  // the name to tell while it is away next time
    board->write("Z");
    // The byte crosses the pseudo-terminal in its own time, so the test polls for it instead of
    // expecting it at once.
    QTRY_VERIFY(port.waiting() > 0);
    QCOMPARE(port.readByte(), int('Z'));
}

// No window is opened here, so the test runs without a display.
QTEST_GUILESS_MAIN(ComNumbersTest)
#include "test_com_numbers.moc"
