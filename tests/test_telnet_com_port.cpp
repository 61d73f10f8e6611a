// SPDX-License-Identifier: GPL-3.0-or-later
// The Telnet/RFC 2217 client's protocol logic and the remote port names,
// without any socket.
#include "remote_address.h"
#include "telnet_com_port.h"

#include <QTest>

using trmcom::LineSettings;
using trmcom::RemoteAddress;
using trmcom::StopBits;
using trmcom::TelnetComPort;

namespace {

// Takes ints because codes above 127, such as 255, would be a narrowing error in a list of char
// where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Returns what the client has queued for the server and empties the queue, so the next call shows
// just what was queued since. The bytes are copied before the clear, which would otherwise take
// them away.
QByteArray taken(TelnetComPort& telnet)
{
    auto& queued = telnet.toSend();
    QByteArray out(reinterpret_cast<const char*>(queued.data()), static_cast<qsizetype>(queued.size()));
    queued.clear();
    return out;
}

// Feeds the stream whole, and again one byte at a time: the two must agree.
QByteArray feed(TelnetComPort& telnet, const QByteArray& stream)
{
    std::vector<std::uint8_t> data;
    // The client reads unsigned bytes and puts the data it finds between the commands into the
    // vector; answers go to its send queue instead.
    telnet.receive(std::span(reinterpret_cast<const std::uint8_t*>(stream.constData()),
                             static_cast<std::size_t>(stream.size())),
                   data);
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

// Cuts the stream at every byte, also within a command or a doubled 255, so the client has to
// carry its state from one call to the next.
QByteArray feedByteByByte(TelnetComPort& telnet, const QByteArray& stream)
{
    QByteArray data;
    for (char c : stream)
        data += feed(telnet, QByteArray(1, c));
    return data;
}

// IAC starts a command, and SB to SE enclose a subnegotiation. WILL and WONT speak of the sender's
// own side, DO and DONT of the other's.
constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;

}  // namespace

// Plays the server against TelnetComPort without a connection: feed() hands it the server's bytes
// and returns the data among them, taken() returns what it wants sent. A new client has its offers
// queued already, so tests that check later answers discard these first. The last two tests cover
// the parsing of remote port names, which needs no client.
class TelnetComPortTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithItsOffers();
    void separatesDataFromCommands_data();
    void separatesDataFromCommands();
    void answersTheServersSettings();
    void dropsStaleDataUntilThePurgeIsConfirmed();
    void encodesSettingsAndDataForTheWire();
    void staysBoundedWhateverTheServerSends();
    void namesARemotePort_data();
    void namesARemotePort();
    void refusesABadRemoteName_data();
    void refusesABadRemoteName();
};

void TelnetComPortTest::opensWithItsOffers()
{
    TelnetComPort telnet;
    // Option 0, binary transmission, is offered and asked for, since each direction is agreed
    // separately; option 44 is the serial port control of RFC 2217.
    QCOMPARE(taken(telnet), bytes({IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 44}));
    QVERIFY(!telnet.comPortAgreed() && !telnet.comPortRefused() && !telnet.heardTelnet());
    // The server's agreement to what was offered needs no answer.
    feed(telnet, bytes({IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44}));
    QVERIFY(telnet.comPortAgreed());
    QCOMPARE(taken(telnet), QByteArray());

    TelnetComPort refused;
    // Discards the opening offers, so that the last check sees answers to the refusal alone.
    taken(refused);
    feed(refused, bytes({IAC, DONT, 44}));
    // A refusal is still a Telnet command, so it proves that the server speaks Telnet.
    QVERIFY(refused.comPortRefused() && refused.heardTelnet());
    QCOMPARE(taken(refused), QByteArray());
}

void TelnetComPortTest::separatesDataFromCommands_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("answer");
    // The length 6 is given because the literal contains a zero byte, where a plain QByteArray
    // would end. Carriage return, line feed and zero come through unchanged.
    QTest::newRow("plain data") << QByteArray("ab\r\n\0c", 6) << QByteArray("ab\r\n\0c", 6) << QByteArray();
    // Two pairs of 255 between the 1 and the 2 give two data bytes.
    QTest::newRow("doubled 255 is one data byte")
        << bytes({1, IAC, IAC, IAC, IAC, 2}) << bytes({1, IAC, IAC, 2}) << QByteArray();
    // These commands have no option byte, so the letter right after each is data again.
    QTest::newRow("commands between data")
        << bytes({'a', IAC, 241, 'b', IAC, 249, 'c', IAC, SE, 'd'}) << QByteArray("abcd") << QByteArray();
    // An offer is declined with DONT, and the request in the next row with WONT, the refusal that
    // fits its direction.
    QTest::newRow("unknown option the server offers")
        << bytes({'x', IAC, WILL, 1, 'y'}) << QByteArray("xy") << bytes({IAC, DONT, 1});
    QTest::newRow("unknown option the server asks for")
        << bytes({IAC, DO, 24}) << QByteArray() << bytes({IAC, WONT, 24});
    QTest::newRow("suppress go-ahead both ways")
        << bytes({IAC, WILL, 3, IAC, DO, 3}) << QByteArray() << bytes({IAC, DO, 3, IAC, WILL, 3});
    // Answering a repeat could have two sides acknowledge each other without end, so an answer
    // goes out on a change of state.
    QTest::newRow("a repeated offer gets one answer")
        << bytes({IAC, WILL, 3, IAC, WILL, 3}) << QByteArray() << bytes({IAC, DO, 3});
    // DO 0 merely accepts the client's own offer and gets no answer; DONT 0 changes an agreed
    // option and is confirmed.
    QTest::newRow("an option switched off is confirmed")
        << bytes({IAC, DO, 0, IAC, DONT, 0}) << QByteArray() << bytes({IAC, WONT, 0});
    QTest::newRow("an option already off needs no answer")
        << bytes({IAC, WONT, 1, IAC, DONT, 1}) << QByteArray() << QByteArray();
    // The doubled 255 inside is content and does not end the subnegotiation; IAC SE does.
    QTest::newRow("subnegotiation of another option")
        << bytes({'a', IAC, SB, 24, 1, IAC, IAC, 2, IAC, SE, 'b'}) << QByteArray("ab") << QByteArray();
    // The end is still recognised after 1000 bytes, so "after" counts as data again.
    QTest::newRow("overlong subnegotiation")
        << QByteArray(bytes({IAC, SB, 44}) + QByteArray(1000, 'x') + bytes({IAC, SE}) + "after")
        << QByteArray("after") << QByteArray();
    // The unfinished report is dropped, WILL 1 is answered as usual and z is data.
    QTest::newRow("subnegotiation broken off by a command")
        << bytes({IAC, SB, 44, 107, IAC, WILL, 1, 'z'}) << QByteArray("z") << bytes({IAC, DONT, 1});
}

void TelnetComPortTest::separatesDataFromCommands()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, answer);
    TelnetComPort whole;
    taken(whole);
    QCOMPARE(feed(whole, stream), data);
    QCOMPARE(taken(whole), answer);
    // A second client, because options agreed in the first run would change the answers of the
    // next.
    TelnetComPort split;
    taken(split);
    QCOMPARE(feedByteByByte(split, stream), data);
    QCOMPARE(taken(split), answer);
    // -1 means that no modem state has been reported; even the row that begins a 107 report must
    // leave it so.
    QCOMPARE(whole.modemState(), -1);
}

void TelnetComPortTest::answersTheServersSettings()
{
    TelnetComPort telnet;
    const LineSettings asked{2, 255, 'E', 7, StopBits::Two};
    // 255 baud carries a 255 in its value, doubled on the wire.
    feed(telnet, bytes({IAC, SB, 44, 101, 0, 0, 0, IAC, IAC, IAC, SE, IAC, SB, 44, 102, 7, IAC, SE}));
    QCOMPARE(telnet.answers().baud, std::optional<std::uint32_t>(255));
    QVERIFY(!TelnetComPort::answeredSettings(telnet.answers(), asked));  // not all answered yet
    feed(telnet, bytes({IAC, SB, 44, 103, 3, IAC, SE, IAC, SB, 44, 104, 2, IAC, SE}));
    // Parity 3 is even and stop bits 2 are two, so the answers now match all that was asked.
    QCOMPARE(TelnetComPort::answeredSettings(telnet.answers(), asked), std::optional(asked));
    feed(telnet, bytes({IAC, SB, 44, 104, 3, IAC, SE}));
    // The result tells what the server set, not what was asked: two stop bits were requested, one
    // and a half came back.
    QCOMPARE(TelnetComPort::answeredSettings(telnet.answers(), asked)->stopBits, StopBits::OneAndHalf);
    feed(telnet, bytes({IAC, SB, 44, 103, 0, IAC, SE}));  // 0 only asks: it confirms nothing
    QVERIFY(!TelnetComPort::answeredSettings(telnet.answers(), asked));

    feed(telnet, bytes({IAC, SB, 44, 107, 0x30, IAC, SE}));
    QCOMPARE(telnet.modemState(), 0x30);
    // A state of 255 is doubled on the wire like any other 255 and must count as one byte, or the
    // length would be wrong.
    feed(telnet, bytes({IAC, SB, 44, 107, IAC, IAC, IAC, SE}));
    QCOMPARE(telnet.modemState(), 0xFF);
    feed(telnet, bytes({IAC, SB, 44, 107, 1, 2, IAC, SE}));  // the wrong length is no report
    QCOMPARE(telnet.modemState(), 0xFF);
}

void TelnetComPortTest::dropsStaleDataUntilThePurgeIsConfirmed()
{
    TelnetComPort telnet;
    telnet.purgeData();
    QVERIFY(telnet.purging());
    // "old" and the doubled 255 arrive before the confirmation, 112, and are dropped; "new"
    // follows it in the same call and is kept.
    QCOMPARE(feed(telnet, QByteArray("old") + bytes({IAC, IAC, IAC, SB, 44, 112, 3, IAC, SE}) + "new"),
             QByteArray("new"));
    QVERIFY(!telnet.purging());
}

void TelnetComPortTest::encodesSettingsAndDataForTheWire()
{
    TelnetComPort telnet;
    taken(telnet);
    telnet.requestSettings({2, 0x1FF, 'M', 5, StopBits::OneAndHalf});
    // 0x1FF is 0, 0, 1, 255 in four bytes, with the 255 doubled. Five data bits go as 5, mark
    // parity as 4 and one and a half stop bits as 3.
    QCOMPARE(taken(telnet), bytes({IAC, SB, 44,  1,  0,  0, 1, IAC, IAC, IAC, SE, IAC, SB, 44, 2,   5,
                                   IAC, SE, IAC, SB, 44, 3, 4, IAC, SE,  IAC, SB, 44,  4,  3,  IAC, SE}));
    telnet.setControl(TelnetComPort::DtrOn);
    telnet.setModemStateMask(0xF0);
    // A data byte of 255 must be doubled, or the server would take it for the start of a command;
    // 0 goes out as it is.
    telnet.sendData(IAC);
    telnet.sendData(0);
    QCOMPARE(taken(telnet), bytes({IAC, SB, 44, 5, 8, IAC, SE, IAC, SB, 44, 11, 0xF0, IAC, SE, IAC, IAC, 0}));
}

void TelnetComPortTest::staysBoundedWhateverTheServerSends()
{
    TelnetComPort telnet;
    taken(telnet);
    QByteArray requests;
    // 200 different requests come round 500 times. Three bytes of answer to each would make
    // 300000, far above the limit checked below.
    for (int i = 0; i < 100000; ++i)
        requests += bytes({IAC, i % 2 ? DO : WILL, 7 + i % 200});
    QCOMPARE(feed(telnet, requests), QByteArray());
    QVERIFY(telnet.toSend().size() < 5000);

    // An endless subnegotiation swallows what follows, keeping nothing.
    TelnetComPort endless;
    feed(endless, bytes({IAC, SB, 44, 107}));
    for (int i = 0; i < 100; ++i)
        QCOMPARE(feed(endless, QByteArray(65536, 'x')), QByteArray());
    // After 6.5 million swallowed bytes the end is still found, and the data behind it comes
    // through.
    QCOMPARE(feed(endless, bytes({IAC, SE}) + "ok"), QByteArray("ok"));
    // The overlong 107 must not pass for a modem state report.
    QCOMPARE(endless.modemState(), -1);
}

void TelnetComPortTest::namesARemotePort_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("rfc2217");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("port");
    QTest::newRow("rfc2217 with an IPv4 address") << QByteArray("rfc2217://192.168.1.20:4001") << true
                                                  << QByteArray("192.168.1.20") << QByteArray("4001");
    QTest::newRow("raw TCP with a name") << QByteArray("socket://raspberrypi.local:2000") << false
                                         << QByteArray("raspberrypi.local") << QByteArray("2000");
    // The brackets keep the address's colons apart from the one before the port and are not part
    // of the host; 65535 is the highest port.
    QTest::newRow("IPv6 in brackets")
        << QByteArray("rfc2217://[::1]:65535") << true << QByteArray("::1") << QByteArray("65535");
    QTest::newRow("IPv6 with a zone")
        << QByteArray("socket://[fe80::1%eth0]:1") << false << QByteArray("fe80::1%eth0") << QByteArray("1");
}

void TelnetComPortTest::namesARemotePort()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, rfc2217);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, port);
    QVERIFY(trmcom::isRemoteDeviceName(name.toStdString()));
    const auto parsed = trmcom::parseRemoteAddress(name.toStdString());
    // The result holds either an address or an Outcome; checked first because std::get throws on
    // the wrong one.
    QVERIFY(std::holds_alternative<RemoteAddress>(parsed));
    const auto& address = std::get<RemoteAddress>(parsed);
    QCOMPARE(address.kind == RemoteAddress::Kind::Rfc2217, rfc2217);
    QCOMPARE(QByteArray::fromStdString(address.host), host);
    QCOMPARE(QByteArray::fromStdString(address.port), port);
}

void TelnetComPortTest::refusesABadRemoteName_data()
{
    QTest::addColumn<QByteArray>("name");
    // Says which part of the name is wrong, and text is the piece at fault. The constants are cast
    // because QFETCH needs exactly the column's type.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // Without a colon the port is missing; with a colon and nothing behind it, as in the next row,
    // the number is bad.
    QTest::newRow("no port") << QByteArray("rfc2217://host") << int(COM_FIELD_ADDRESS_PORT) << "";
    QTest::newRow("empty port") << QByteArray("rfc2217://host:") << int(COM_FIELD_ADDRESS_NUMBER) << "";
    // Together with the next row this marks the range: 0 and 65536 are refused, while 1 and 65535
    // pass in the test above.
    QTest::newRow("port 0") << QByteArray("socket://host:0") << int(COM_FIELD_ADDRESS_NUMBER) << "0";
    QTest::newRow("port too large") << QByteArray("socket://host:65536") << int(COM_FIELD_ADDRESS_NUMBER)
                                    << "65536";
    QTest::newRow("port with letters")
        << QByteArray("socket://host:40a1") << int(COM_FIELD_ADDRESS_NUMBER) << "40a1";
    // Many number parsers accept a leading plus; here digits alone count.
    QTest::newRow("port with a sign")
        << QByteArray("socket://host:+4001") << int(COM_FIELD_ADDRESS_NUMBER) << "+4001";
    QTest::newRow("no host") << QByteArray("rfc2217://:4001") << int(COM_FIELD_ADDRESS_HOST) << "";
    QTest::newRow("empty brackets") << QByteArray("rfc2217://[]:4001") << int(COM_FIELD_ADDRESS_HOST) << "";
    QTest::newRow("bracket not closed")
        << QByteArray("rfc2217://[::1:4001") << int(COM_FIELD_ADDRESS_BRACKET) << "[::1:4001";
    // Without brackets nothing shows which colon begins the port, so the name is refused rather
    // than guessed at.
    QTest::newRow("IPv6 without brackets")
        << QByteArray("socket://::1:4001") << int(COM_FIELD_ADDRESS_COLONS) << "::1:4001";
    QTest::newRow("something after the port")
        << QByteArray("rfc2217://host:4001/x") << int(COM_FIELD_ADDRESS_NUMBER) << "4001/x";
    // A colon has to follow the closing bracket directly; the text is all that stands there
    // instead.
    QTest::newRow("something after the bracket")
        << QByteArray("rfc2217://[::1]x:4001") << int(COM_FIELD_ADDRESS_PORT) << "x:4001";
}

void TelnetComPortTest::refusesABadRemoteName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, field);
    QFETCH(QString, text);
    const auto parsed = trmcom::parseRemoteAddress(name.toStdString());
    QVERIFY(std::holds_alternative<trmcom::Outcome>(parsed));
    const trmcom::Outcome& why = std::get<trmcom::Outcome>(parsed);
    // The refusals share one code, so the field is what tells them apart, and device repeats the
    // whole name as given.
    QCOMPARE(why.code, int(COM_BAD_ADDRESS));
    QCOMPARE(why.field, field);
    QCOMPARE(QString::fromStdString(why.fieldText), text);
    QCOMPARE(QString::fromStdString(why.device), QString::fromLatin1(name));
}

// Runs without an application object, since neither the client nor the name parser needs an event
// loop here.
QTEST_APPLESS_MAIN(TelnetComPortTest)
#include "test_telnet_com_port.moc"
