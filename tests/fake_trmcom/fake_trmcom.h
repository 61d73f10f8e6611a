// SPDX-License-Identifier: GPL-3.0-or-later
// A recording stand-in for the serial-port library: every call is logged
// with its arguments, in order, and a test says what the queries answer.
#pragma once

#include "TRMCOMdec.h"

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <string>

namespace fake {

// An outcome as the library fills it: code, COM number and device.
ComOutcome outcome(int code, int comNumber = 2, const char* device = "/dev/ttyS1");

struct Library {
    QStringList calls;         // "OPENCOM(COM2:1200,N,7 ,2)", "DTR(1)", "DELAY(1000.0)", ...
    int openResult = 1;        // what OPENCOM returns
    std::deque<int> received;  // the bytes INBUFFER and READBYTE deliver
    int cts = 0, dsr = 0, ri = 0, dcd = 0;
    int state = 0;  // what COMINFO returns; OPENCOM and CLOSECOM set it
    std::string word = "no port opened yet";
    // What COMOUTCOME tells, by its about (COM_ABOUT_PORT, ...), logged as a
    // polling call (a COM number's meaning and the assignment are not logged); a COM number
    // without an entry means no device. OPENCOM makes the port's opened (its COM number the mode
    // string's) or failure, CLOSECOM COM_CLOSED.
    std::map<int, ComOutcome> outcomes;
    ComOutcome opened = outcome(COM_OPEN);
    ComOutcome failure = outcome(COM_NO_SUCH_DEVICE);
    std::function<void()> beforeInBuffer;  // runs at each INBUFFER, e.g. to let bytes arrive
    std::function<void()> duringDelay;     // runs inside each DELAY
    // Blocks: SENDBYTES logs the bytes it takes ("SENDBYTES(65 66 67)"),
    // takes at most sendBytesTake of them a call, and answers -1 once
    // sendBytesFail is set. OUTQUEUE, a polling call, answers outQueue.
    int sendBytesTake = 1 << 30;
    bool sendBytesFail = false;
    int outQueue = 0;
    std::function<void()> duringSendBytes;  // runs inside each SENDBYTES
    int logResult = 1;                      // what LOGFILE and LOGTIMESTAMPS return
    // RECEIVEDAT answers the time set here for the byte READBYTE gave last
    // (ms since 1970 UTC; a test moves it on as bytes "arrive"), and 0
    // until READBYTE has given a byte. Logged as "RECEIVEDAT()", a polling call.
    long long receivedAt = 0;
    bool byteGiven = false;
    bool logPolling = true;  // false leaves a tick's calls out of the log: INBUFFER, READBYTE,
                             // COMINFO, RECEIVEDAT and the four input lines
    // Finding devices: ASSIGNCOM, OVERRIDECOM and CHECKDEVICE (every name a kind it opens)
    // are logged, the queries answer from here.
    std::string ports;                                    // what LISTPORTS writes
    int portChanges = 0;                                  // what PORTCHANGES returns
    std::map<int, std::pair<int, std::string>> meanings;  // COMMEANING: state and text per COM number
    int assignResult = 1;                                 // what ASSIGNCOM returns
    // Whether the numbers are kept: what COMOUTCOME(COM_ABOUT_ASSIGNMENT) tells
    // (not logged, as ASSIGNINFO is not); ASSIGNINFO answers by its code.
    ComOutcome keeping = outcome(COM_NUMBERS_KEPT, -1, "ports.conf");
};

Library& library();
void reset();

// The log without the calls that every tick makes.
QStringList callsWithoutPolling();

}  // namespace fake
