# SPDX-License-Identifier: GPL-3.0-or-later
"""A new user's first session: one USB adapter plugged in (umockdev), a fresh
configuration, no TELMUR_COM variable and no options, as the applications
menu starts the program. One click on Open must reach the adapter, and a
restart must find it again; the port selector's menu, from the keyboard's
menu key, gives COM2 to another adapter. The window's tool tips are read
as a screen reader reads them, so run it inside its own session bus:
dbus-run-session -- python3 test_adapter_from_menu_launch.py"""

import json
import os
import shlex
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "umockdev"))

import left_behind  # noqa: E402
from adapters import Bench, adapter  # noqa: E402
from terminal_under_x import TerminalUnderX, wait_for  # noqa: E402
from test_desktop import PrivateAccessibility  # noqa: E402

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP_ENTRY = os.path.join(HERE, "..", "..", "packaging", "telmur-terminal.desktop")
READ_TOOL_TIPS = os.path.join(HERE, "read_tool_tips.py")
OPEN = (60, 228)
COM_SEL = (80, 26)
MEMO_TEXT_OUT = (224, 250)
MEMO_TEXT_IN = (540, 230)
SUCCESS = (40, 256, 100, 14)

FTDI = adapter("ttyUSB0", "1-1", "A1B2C3")
PROLIFIC = adapter("ttyUSB1", "1-2", "PL99", maker="Prolific", product="PL2303 Serial Port", vendor="067b",
                   model="2303", driver="pl2303")
FTDI_NAME = "/dev/ttyUSB0 (FTDI FT232R USB UART, A1B2C3)"


def menu_arguments():
    """The arguments the applications menu starts the program with: the
    installed entry's Exec line without the program and field codes."""
    with open(DESKTOP_ENTRY) as entry:
        command = shlex.split(next(line for line in entry if line.startswith("Exec="))[len("Exec="):])
    assert command[0] == "telmur-terminal", command
    return [word for word in command[1:] if not word.startswith("%")]


accessibility = PrivateAccessibility()
setUpModule = accessibility.start
tearDownModule = accessibility.stop


class MenuLaunchTest(unittest.TestCase):
    def setUp(self):
        self.bench = Bench()
        self.config = left_behind.scratch_folder("telmur-config-")
        # The program alone sees the mocked adapters; the X server and tools do not.
        self.program_env = dict(LD_PRELOAD="libumockdev-preload.so.0",
                                UMOCKDEV_DIR=self.bench.testbed.get_root_dir(), XDG_CONFIG_HOME=self.config,
                                **{f"TELMUR_COM{n}": None for n in range(8)})
        self.t = TerminalUnderX(PROGRAM)

    def tearDown(self):
        self.t.stop()
        subprocess.run(["rm", "-rf", self.config])

    def list_ports(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("TELMUR_COM")}
        env.update({k: v for k, v in self.program_env.items() if v is not None})
        return subprocess.run([PROGRAM, "--list-ports"], env=env, capture_output=True, text=True,
                              timeout=30).stdout

    def launch(self, first=True):
        (self.t.start if first else self.t.launch)(menu_arguments(), **self.program_env)

    def tool_tips(self):
        """The tool tips of the COM selector and of the status under Open."""
        def read():
            done = subprocess.run([sys.executable, READ_TOOL_TIPS, str(self.t.terminal.pid)], capture_output=True,
                                  text=True, timeout=30)
            return json.loads(done.stdout or "null")
        return wait_for(read, timeout=20, what="the program's tool tips on the AT-SPI bus")

    def open_with_one_click(self):
        closed = self.t.picture(*SUCCESS)
        self.t.click(*OPEN)
        wait_for(lambda: self.t.picture(*SUCCESS) != closed, what="the status after Open")

    def exchange(self, board, word):
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type(word.lower())
        self.assertEqual(board.read(len(word)), word.encode(), self.t.output())
        board.write(b"<" + word.encode() + b">")
        wait_for(lambda: "<" + word + ">" in self.t.copy_all_of(*MEMO_TEXT_IN), what="the board's answer")

    def test_open_reaches_the_one_adapter_and_finds_it_again_after_a_restart(self):
        board = self.bench.plug(FTDI)
        self.launch()
        self.assertIn("Open gives it " + FTDI_NAME, self.tool_tips()[0])
        self.open_with_one_click()
        com, status = self.tool_tips()
        self.assertIn("COM2 = " + FTDI_NAME + ", present\nremembered", com)
        self.assertTrue(status.startswith("COM2 = " + FTDI_NAME + ", 1200 baud"), status)
        self.assertIn("now COM2", status)
        self.exchange(board, "HI")
        self.assertIn("COM2 = " + FTDI_NAME + ", present\n    remembered", self.list_ports())

        self.t.quit_terminal()
        self.launch(first=False)
        self.assertIn("COM2 = " + FTDI_NAME + ", present\nremembered", self.tool_tips()[0])
        self.open_with_one_click()
        self.assertIn("remembered for this device", self.tool_tips()[1])
        self.exchange(board, "AGAIN")

    def test_the_menu_key_gives_com2_to_the_chosen_adapter(self):
        self.bench.plug(FTDI)
        self.bench.plug(PROLIFIC)
        self.launch()
        self.t.click(*COM_SEL)
        # The menu lists the ports in the system's order; the second is the Prolific.
        self.t.key("Menu")
        self.t.key("Down", "Down", "Return")
        listing = wait_for(lambda: (lambda text: "COM2 = /dev/ttyUSB1" in text and text)(self.list_ports()),
                           what="COM2 given to the adapter picked")
        self.assertIn("COM2 = /dev/ttyUSB1 (Prolific PL2303 Serial Port, PL99), present", listing)
        self.assertIn("No COM number yet:\n    /dev/ttyUSB0 (FTDI FT232R USB UART, A1B2C3)", listing)


if __name__ == "__main__":
    unittest.main(verbosity=2)
