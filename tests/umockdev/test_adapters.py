# SPDX-License-Identifier: GPL-3.0-or-later
"""Finding the board's adapter: mocked USB serial adapters, the real library
and program, a fresh user configuration per test and no TELMUR_COM variable.
Run under umockdev-wrapper."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from adapters import Bench, adapter

PROGRAM = os.environ["TELMUR_PROGRAM"]
LIBRARY = os.environ["TELMUR_LIBRARY"]
DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "library_driver.py")

FTDI = adapter("ttyUSB0", "1-1", "A1B2C3")
FTDI_IN_ANOTHER_SOCKET = adapter("ttyUSB1", "1-2", "A1B2C3")
PROLIFIC = adapter("ttyUSB1", "1-2", "PL99", maker="Prolific", product="PL2303 Serial Port", vendor="067b",
                   model="2303", driver="pl2303")
# With the window's start-up settings.
OPEN_COM2 = "open COM2:1200,N,7 ,2"
FTDI_NAME = "/dev/ttyUSB0 (FTDI FT232R USB UART, A1B2C3)"
FTDI_BY_ID = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"


class Library:
    """The library in a process of its own, as one run of the program."""

    def __init__(self, env):
        self.process = subprocess.Popen([sys.executable, DRIVER, LIBRARY], env=env, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def quit(self):
        self.process.stdin.close()
        self.process.stdout.close()
        self.process.wait(timeout=10)


class AdapterTest(unittest.TestCase):
    def setUp(self):
        self.bench = Bench()
        self.config = tempfile.mkdtemp(prefix="telmur-config-")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("TELMUR_COM")}
        # The testbed names itself in the C environment only; children need it in theirs.
        self.env.update(HOME=self.config, XDG_CONFIG_HOME=self.config,
                        UMOCKDEV_DIR=self.bench.testbed.get_root_dir())
        self.libraries = []

    def tearDown(self):
        for library in self.libraries:
            library.quit()
        shutil.rmtree(self.config, ignore_errors=True)
        del self.bench

    def start(self):
        library = Library(self.env)
        self.libraries.append(library)
        return library

    def list_ports(self, *options):
        done = subprocess.run([PROGRAM, "--list-ports", *options], env=self.env, capture_output=True,
                              text=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def remembered(self):
        path = os.path.join(self.config, "telmur-terminal", "ports.conf")
        if not os.path.exists(path):
            return ""
        with open(path) as remembered:
            return remembered.read()

    def test_one_adapter_opens_at_once_and_keeps_its_number_after_a_restart(self):
        board = self.bench.plug(FTDI)
        listing = self.list_ports()
        self.assertIn("No COM number yet:\n    " + FTDI_NAME, listing)
        self.assertNotIn("ttyS", listing)

        first = self.start()
        opened, state, info = first.ask(OPEN_COM2)
        self.assertEqual((opened, state), (2, 1), info)
        self.assertTrue(info.startswith("COM2 = " + FTDI_NAME + ", 1200 baud"), info)
        self.assertIn("now COM2", info)
        first.ask("send HI")
        self.assertEqual(board.read(2), b"HI")
        board.write(b"OK")
        self.assertEqual(first.ask("receive 2")[0], b"OK".hex())
        first.quit()
        self.libraries.remove(first)
        self.assertIn("identity=A1B2C3", self.remembered())

        again = self.start()
        opened, state, info = again.ask(OPEN_COM2)
        self.assertEqual(opened, 2, info)
        self.assertIn("remembered", info)
        listing = self.list_ports()
        self.assertIn("COM2 = " + FTDI_NAME + ", present", listing)
        self.assertIn("in any socket: " + FTDI_BY_ID, listing)

    def test_two_adapters_get_no_number_and_both_are_listed(self):
        self.bench.plug(FTDI)
        self.bench.plug(PROLIFIC)
        opened, state, info = self.start().ask(OPEN_COM2)
        self.assertEqual((opened, state), (0, -1))
        for part in ("2 adapters have no COM number", FTDI_NAME, "/dev/ttyUSB1 (Prolific PL2303 Serial Port, PL99)",
                     "Give one of them COM2"):
            self.assertIn(part, info)
        self.assertEqual(self.remembered(), "")
        self.assertIn("No COM number yet:\n    " + FTDI_NAME + "\n    /dev/ttyUSB1", self.list_ports())

    def test_an_adapter_back_in_another_socket_keeps_its_number(self):
        board = self.bench.plug(FTDI)
        library = self.start()
        self.assertEqual(library.ask(OPEN_COM2)[0], 2)
        self.bench.unplug(FTDI, board)
        self.assertIn("went away", library.ask("wait-state -1")[2])

        board = self.bench.plug(FTDI_IN_ANOTHER_SOCKET)
        _, state, info = library.ask("wait-state 1")
        self.assertEqual(state, 1, info)
        self.assertTrue(info.startswith("COM2 = /dev/ttyUSB1 (FTDI FT232R USB UART, A1B2C3)"), info)
        board.write(b"!")
        self.assertEqual(library.ask("receive 1")[0], b"!".hex())

    def test_the_command_line_names_a_device_before_the_environment(self):
        self.bench.plug(FTDI)
        self.env["TELMUR_COM2"] = "/dev/ttyUSB0"
        listing = self.list_ports("--port", "2=loop://", "--port", "3=/dev/ttyUSB0")
        self.assertIn("COM2 = loop://, present\n    set on the command line (--port 2=loop://)", listing)
        self.assertIn("COM3 = " + FTDI_NAME + ", present\n    set on the command line", listing)
        bad = subprocess.run([PROGRAM, "--port", "8=/dev/ttyUSB0"], env=self.env, capture_output=True, text=True)
        self.assertEqual(bad.returncode, 2)
        self.assertIn("N from 0 to 7", bad.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
