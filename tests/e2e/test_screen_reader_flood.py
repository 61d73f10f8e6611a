# SPDX-License-Identifier: GPL-3.0-or-later
"""A flood while a screen reader listens over AT-SPI: each tick tells it a
few lines, however much arrived, and the terminal takes no more memory than
without a screen reader. Run it inside its own session bus:
dbus-run-session -- python3 test_screen_reader_flood.py"""

import os
import sys
import tempfile
import threading
import unittest

from terminal_under_x import TerminalUnderX, wait_for
from test_desktop import OPEN, PROGRAM, start_accessibility_bus
from test_log_option import size_of, write_all

FLOOD = 48 * 1024 * 1024
MOST_TOLD = 600  # a few lines and the note of how much came before them


def text_lines(size):
    line = b"The quick brown fox jumps over the lazy dog 0123456789\r\n"
    return (line * (size // len(line) + 1))[:size]


def peak_memory(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmHWM for the terminal")


class ScreenReaderFloodTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runtime = tempfile.TemporaryDirectory(prefix="telmur-runtime-")
        os.environ["XDG_RUNTIME_DIR"] = cls.runtime.name
        cls.bus = start_accessibility_bus()
        import pyatspi  # once the bus is there
        from gi.repository import GLib
        cls.pyatspi = pyatspi
        cls.glib = GLib

    @classmethod
    def tearDownClass(cls):
        for process in cls.bus:
            process.terminate()
            process.wait()
        cls.runtime.cleanup()

    def flood(self, listened):
        """The terminal's peak memory over a flood, and what the views told
        a listening screen reader meanwhile."""
        told = []  # what the receive views told, as (view, text)
        views = ("Empfangener Text", "Empfangene Bytes dezimal")
        listener = lambda e: told.append((e.source.name, e.any_data or "")) if e.source.name in views else None
        if listened:
            self.pyatspi.Registry.registerEventListener(listener, "object:text-changed")
        t = TerminalUnderX(PROGRAM)
        log = os.path.join(t.dir, "received.log")
        try:
            if listened:
                t.start(["--log", log], QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            else:  # no session bus: no accessibility at all
                t.start(["--log", log], DBUS_SESSION_BUS_ADDRESS=None, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=None)
            t.click(*OPEN)
            writer = threading.Thread(target=write_all, args=(t.board.master, text_lines(FLOOD)))
            writer.start()

            def all_logged():
                self.glib.MainContext.default().iteration(False)
                return size_of(log) >= FLOOD or t.terminal.poll() is not None
            try:
                wait_for(all_logged, timeout=240, what="the whole flood in the log")
            finally:
                writer.join()
            self.assertIsNone(t.terminal.poll(), t.output())
            peak = peak_memory(t.terminal.pid)
            if listened:  # what the last tick told, heard once the terminal is idle again
                t.board.write(b"end")

                def heard_the_end():
                    self.glib.MainContext.default().iteration(False)
                    return any(view == views[0] and text.endswith("end") for view, text in told)
                try:
                    wait_for(heard_the_end, timeout=30, what="the last bytes told")
                except AssertionError:
                    told.append(("", None))  # the end never told
            return peak, [None if text is None else len(text) for _, text in told]
        finally:
            t.stop()
            if listened:
                self.pyatspi.Registry.deregisterEventListener(listener, "object:text-changed")

    def test_a_flood_is_told_a_few_lines_a_tick_and_costs_no_more_memory(self):
        alone, _ = self.flood(listened=False)
        listened, told = self.flood(listened=True)
        print(f"peak memory over {FLOOD >> 20} MiB: {alone / 1e6:.0f} MB without a screen reader, "
              f"{listened / 1e6:.0f} MB with one; told {told}",
              file=sys.stderr)
        self.assertLessEqual(listened, alone * 1.10)
        self.assertNotIn(None, told, "the bytes after the flood were never told")
        self.assertLessEqual(max(told), MOST_TOLD)


if __name__ == "__main__":
    unittest.main(verbosity=2)
