# SPDX-License-Identifier: GPL-3.0-or-later
"""The built terminal on a remote port: COM2 is rfc2217://127.0.0.1:PORT, and
ser2net, started here with a configuration of its own, serves the board's
pseudo-terminal on that port; for the modem lines, the tests' own small
RFC 2217 server stands on that port instead."""

import os
import socket
import subprocess
import sys
import termios
import time
import unittest

from rfc2217_server import Rfc2217Server
from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
OPEN = (60, 228)
MEMO_TEXT_OUT = (224, 250)
MEMO_BIN_IN = (540, 30)
SUCCESS = (40, 256, 100, 14)
# The check boxes' left edges; the input lines' row, then the output lines'.
INPUT_BOXES = {"CTS": 16, "DSR": 72, "RI": 128, "DCD": 176}
INPUT_ROW = 400
OUTPUT_BOXES = {"DTR": 8, "RTS": 64, "TXD": 120}
OUTPUT_ROW = 352


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Ser2net:
    """ser2net on 127.0.0.1, never with the system's configuration."""

    def __init__(self, device, folder):
        self.port = free_port()
        self.config = os.path.join(folder, "ser2net.yaml")
        with open(self.config, "w") as config:
            config.write("connection: &board\n"
                         f"  accepter: telnet(rfc2217),tcp,127.0.0.1,{self.port}\n"
                         f"  connector: serialdev,{device},9600n81,local\n"
                         "  options:\n    kickolduser: true\n")
        self.process = None

    def start(self):
        self.process = subprocess.Popen(["ser2net", "-n", "-d", "-u", "-c", self.config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(self.listening, what="ser2net listening")

    def listening(self):
        wanted = "0100007F:%04X" % self.port
        with open("/proc/net/tcp") as table:
            return any(f[1] == wanted and f[3] == "0A" for f in (l.split() for l in table) if len(f) > 3)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=5)


class RemotePortTest(unittest.TestCase):
    def setUp(self):
        self.t = TerminalUnderX(PROGRAM)
        self.server = Ser2net(self.t.board.link, self.t.dir)
        try:
            self.server.start()
            self.t.start(device=f"rfc2217://127.0.0.1:{self.server.port}")
        except Exception:
            self.tearDown()
            raise

    def tearDown(self):
        self.server.stop()
        self.t.stop()

    def test_opens_exchanges_loses_and_regains_the_server(self):
        board = self.t.board
        closed_status = self.t.picture(*SUCCESS)
        self.t.click(*OPEN)
        wait_for(lambda: self.t.picture(*SUCCESS) != closed_status, what="the status after Open")
        open_status = self.t.picture(*SUCCESS)

        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("ab")
        self.assertEqual(board.read(2), b"AB", self.t.output())
        settings = board.settings()
        self.assertEqual(settings[2] & termios.CSTOPB, termios.CSTOPB)
        self.assertEqual(settings[5], termios.B1200)

        board.write(b"HI\r\n\xff")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "72 73 13 10 255 ", what="the decimal view")

        self.server.stop()
        wait_for(lambda: self.t.picture(*SUCCESS) not in (open_status, closed_status),
                 what="the error status")
        self.server.start()
        wait_for(lambda: self.t.picture(*SUCCESS) == open_status, what="the opened status again")
        board.write(b"!")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN).endswith("255 33 "), what="a byte after reopening")
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("k")
        self.assertEqual(board.read(1), b"K")


class ModemLinesTest(unittest.TestCase):
    def setUp(self):
        self.t = TerminalUnderX(PROGRAM)
        self.server = Rfc2217Server()
        try:
            self.t.start(device=self.server.url)
        except Exception:
            self.tearDown()
            raise

    def tearDown(self):
        self.t.stop()
        self.server.stop()

    def input_boxes(self):
        return {name: self.t.picture(left, INPUT_ROW, 16, 17) for name, left in INPUT_BOXES.items()}

    def test_input_boxes_follow_the_reported_modem_states_and_output_boxes_reach_the_server(self):
        closed_status = self.t.picture(*SUCCESS)
        cleared = self.input_boxes()
        self.t.click(*OPEN)
        wait_for(lambda: self.t.picture(*SUCCESS) != closed_status, what="the status after Open")
        wait_for(lambda: self.server.modem_mask == 0xF0, what="the modem state mask for CTS, DSR, RI and DCD")

        # Each report with its lines set; the low bits say which changed and show nowhere.
        for state, active in ((0x10 | 0x80 | 0x09, {"CTS", "DCD"}), (0x20 | 0x40 | 0x06, {"DSR", "RI"}),
                              (0xF0, set(INPUT_BOXES)), (0x00, set())):
            self.server.report_modem_state(state)
            wait_for(lambda: {name for name, picture in self.input_boxes().items()
                              if picture != cleared[name]} == active,
                     what=f"the input boxes for modem state {state:#04x}")

        opened = list(self.server.controls)  # no flow control, DTR, RTS and break off
        self.assertEqual(opened, [1, 9, 12, 6])
        for name, control in (("DTR", 8), ("RTS", 11), ("TXD", 5), ("TXD", 6)):
            self.t.click(OUTPUT_BOXES[name] + 8, OUTPUT_ROW + 8)
            wait_for(lambda: self.server.controls[-1:] == [control], what=f"SET-CONTROL {control} for {name}")
        self.assertEqual(self.server.controls, opened + [8, 11, 5, 6])


if __name__ == "__main__":
    unittest.main(verbosity=2)
