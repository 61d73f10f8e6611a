// SPDX-License-Identifier: GPL-3.0-or-later
// A port given a scripted device: it goes away, the port reopens it, and
// the new device finds the output lines and the break as the user left them.
#include "port.h"

#include <QTest>
#include <memory>
#include <vector>

namespace {

// What a scripted device was told, and whether it is to vanish.
struct Script {
    bool gone = false;
    struct Lines {
        bool dtr = false, rts = false, breaking = false;
    };
    std::vector<Lines> devices;  // one entry for each device opened, in order
};

class ScriptedDevice final : public trmcom::Device {
public:
    ScriptedDevice(Script& script, std::size_t index) : script_(script), index_(index) {}

    trmcom::Waiting waiting() override
    {
        if (script_.gone)
            return {0, true, trmcom::outcomeOf(COM_HUNG_UP)};
        return {};
    }
    int readByte() override { return -1; }
    bool writeByte(std::uint8_t, int) override { return !script_.gone; }
    bool setOutput(trmcom::OutputLine line, bool active) override
    {
        (line == trmcom::OutputLine::Dtr ? lines().dtr : lines().rts) = active;
        return true;
    }
    bool setBreak(bool on) override
    {
        lines().breaking = on;
        return true;
    }
    int modemLine(trmcom::ModemLine) override { return 0; }

private:
    Script::Lines& lines() { return script_.devices[index_]; }
    Script& script_;
    std::size_t index_;
};

// Opens a scripted device, except while the script has it gone.
trmcom::DeviceOpener scriptedOpener(Script& script)
{
    return [&script](const std::string&, const trmcom::LineSettings& settings, std::stop_token) {
        if (script.gone)
            return trmcom::openFailed(trmcom::outcomeOf(COM_NO_SUCH_DEVICE));
        script.devices.push_back({});
        return trmcom::opened(std::make_unique<ScriptedDevice>(script, script.devices.size() - 1), settings,
                              settings);
    };
}

}  // namespace

class PortReopenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("TELMUR_COM3", "scripted"); }
    void reopenRestoresTheLines_data();
    void reopenRestoresTheLines();
};

void PortReopenTest::reopenRestoresTheLines_data()
{
    QTest::addColumn<bool>("dtr");
    QTest::addColumn<bool>("rts");
    QTest::addColumn<bool>("breaking");
    QTest::newRow("all off") << false << false << false;
    QTest::newRow("DTR on") << true << false << false;
    QTest::newRow("RTS on") << false << true << false;
    QTest::newRow("break on") << false << false << true;
    QTest::newRow("all on") << true << true << true;
}

void PortReopenTest::reopenRestoresTheLines()
{
    QFETCH(bool, dtr);
    QFETCH(bool, rts);
    QFETCH(bool, breaking);
    Script script;
    trmcom::Port port(scriptedOpener(script));
    QCOMPARE(port.open("COM3:9600,N,8,1"), 3);
    // Set on and back, so that only the last word counts.
    for (bool on : {true, false, true}) {
        port.setOutput(trmcom::OutputLine::Dtr, on ? dtr : !dtr);
        port.setOutput(trmcom::OutputLine::Rts, on ? rts : !rts);
        port.setBreak(on ? breaking : !breaking);
    }

    script.gone = true;
    QCOMPARE(port.waiting(), 0);
    QCOMPARE(port.state(), trmcom::Port::State::Lost);
    QCOMPARE(port.outcome().code, COM_WENT_AWAY);
    QCOMPARE(port.outcome().cause, COM_HUNG_UP);
    // Set while the device is away: the reopened device gets it too.
    port.setOutput(trmcom::OutputLine::Rts, rts);

    script.gone = false;
    QTRY_VERIFY_WITH_TIMEOUT((port.waiting(), port.state() == trmcom::Port::State::Open), 5000);
    QCOMPARE(script.devices.size(), std::size_t(2));
    const Script::Lines& reopened = script.devices.back();
    QCOMPARE(reopened.dtr, dtr);
    QCOMPARE(reopened.rts, rts);
    QCOMPARE(reopened.breaking, breaking);
}

QTEST_APPLESS_MAIN(PortReopenTest)
#include "test_port_reopen.moc"
