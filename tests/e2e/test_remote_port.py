# SPDX-License-Identifier: GPL-3.0-or-later
"""The built terminal on a remote port: COM2 is rfc2217://127.0.0.1:PORT, and
ser2net, started here with a configuration of its own, serves the board's
pseudo-terminal on that port."""

import os
import socket
import subprocess
import sys
import termios
import time
import unittest

from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
OPEN = (60, 228)
MEMO_TEXT_OUT = (224, 250)
MEMO_BIN_IN = (540, 30)
SUCCESS = (40, 256, 100, 14)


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


if __name__ == "__main__":
    unittest.main(verbosity=2)
