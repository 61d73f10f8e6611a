# SPDX-License-Identifier: GPL-3.0-or-later
"""Sending a file, under X with a real keyboard and mouse: the sending
memos' context menus, the file dialog, the question with its pauses and the
progress window, as a person uses them; the board's pseudo-terminal, or
ser2net in front of it, says what arrived. The progress window's title
carries its state, as a file manager's copy window does; what the dialogs
say is read as a screen reader reads it, so run it inside its own session
bus: dbus-run-session -- python3 test_file_send.py"""

import json
import os
import re
import subprocess
import time
import unittest

from terminal_under_x import TerminalUnderX, wait_for
from test_desktop import PrivateAccessibility
from test_remote_port import Ser2net

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
MEMO_BIN_OUT = (172, 90)
MEMO_TEXT_OUT = (224, 250)
ALL_BYTES = bytes(range(256))
READ_DIALOG_TEXTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_dialog_texts.py")

accessibility = PrivateAccessibility()
setUpModule = accessibility.start
tearDownModule = accessibility.stop


class FileSendTest(unittest.TestCase):
    device = None

    def setUp(self):
        self.t = TerminalUnderX(PROGRAM, window_manager=True)
        self.server = None
        try:
            if self.device == "ser2net":
                self.server = Ser2net(self.t.board.link, self.t.dir)
                self.server.start()
                self.t.start_and_open(device=f"rfc2217://127.0.0.1:{self.server.port}")
            else:
                self.t.start_and_open()
        except Exception:
            if self.server:
                self.server.stop()
            raise

    def tearDown(self):
        try:
            self.assertIsNone(self.t.terminal.poll(), self.t.output())
        finally:
            if self.server:
                self.server.stop()
            self.t.stop()

    # ---- helpers ----

    def file(self, name, contents):
        path = os.path.join(self.t.dir, name)
        with open(path, "wb") as f:
            f.write(contents)
        return path

    def windows(self):
        """The terminal's windows in sight but its main one, with their titles."""
        found = {}
        for window in self.t.visible_windows():
            if window != self.t.window:
                found[window] = self.t.x("xdotool", "getwindowname", window, check=False).strip()
        return found

    def window_titled(self, pattern, other_than=(), timeout=10.0):
        def seen():
            for window, title in self.windows().items():
                if window not in other_than and re.fullmatch(pattern, title):
                    return window, title
            return None
        return wait_for(seen, timeout=timeout, what=f"a window titled {pattern!r}, seen: {self.windows()}")

    def start_send(self, memo, key, path, after_byte=0, after_line=0, title="Datei senden"):
        """Right-click, the entry's letter, the path typed into the file
        dialog, the pauses into the question, and Senden."""
        self.t.right_click(*memo)
        wait_for(lambda: len(self.t.visible_windows()) > 1, what="the context menu")
        self.t.key(key)
        dialog, _ = self.window_titled(re.escape(title))
        self.t.type(path)
        self.t.key("Return")
        return dialog

    def answer(self, dialog, after_byte=0, after_line=0, title="Datei senden"):
        self.window_titled(re.escape(title), other_than=(dialog,))
        self.t.key("ctrl+a")
        self.t.type(str(after_byte))
        self.t.key("Tab", "ctrl+a")
        self.t.type(str(after_line))
        self.t.key("Return")

    def send(self, memo, key, path, after_byte=0, after_line=0, title="Datei senden"):
        dialog = self.start_send(memo, key, path, title=title)
        self.answer(dialog, after_byte, after_line, title=title)

    def dialog_texts(self, title):
        """The texts of the dialog with that title, once it is on the bus."""
        def read():
            done = subprocess.run(["/usr/bin/python3", READ_DIALOG_TEXTS, str(self.t.terminal.pid)],
                                  capture_output=True, timeout=20, text=True)
            texts = json.loads(done.stdout or "null") or {}
            return texts.get(title)
        # A tree walk takes seconds on a loaded machine, and a new window may come
        # onto the bus late there.
        return wait_for(read, timeout=60, what=f"the texts of {title!r} on the accessibility bus")

    def ended(self, name, timeout=30.0):
        """The progress window's title once the send ended, and the count it names."""
        _, title = self.window_titled(r"(fertig|abgebrochen).* – " + re.escape(name), timeout=timeout)
        return title

    # ---- tests ----

    def test_a_mebibyte_of_every_byte_value_arrives_unchanged(self):
        data = ALL_BYTES * 4096
        self.send(MEMO_TEXT_OUT, "d", self.file("all.bin", data))
        got = self.t.board.read(len(data), timeout=60)
        self.assertEqual(len(got), len(data))
        self.assertTrue(got == data, "the bytes arrived changed")
        self.assertEqual(self.ended("all.bin"), "fertig: 1048576 Bytes gesendet – all.bin")
        self.assertEqual(self.t.board.read(1, timeout=0.3), b"")

    def test_a_numbers_file_arrives_as_its_bytes(self):
        text = b"# Werte fuer das Board\r\n65 66, 67\n\n0;255\t10 13 # Ende\n127"
        self.send(MEMO_BIN_OUT, "z", self.file("table.txt", text), title="Zahlen aus Datei senden")
        self.assertEqual(self.t.board.read(8), b"ABC\x00\xff\n\r\x7f")
        self.assertEqual(self.ended("table.txt"), "fertig: 8 Bytes gesendet – table.txt")

    def test_a_bad_number_sends_nothing_and_names_its_place(self):
        title = "Zahlen aus Datei senden"
        dialog = self.start_send(MEMO_BIN_OUT, "z", self.file("bad.txt", b"1 2\n3\n65 66 256 67\n"), title=title)
        self.window_titled(re.escape(title), other_than=(dialog,))
        self.assertIn("Zeile 3, Spalte 7: „256“ ist keine Zahl von 0 bis 255", self.dialog_texts(title))
        self.t.key("Return")
        wait_for(lambda: not self.windows(), what="the message closed")
        self.assertEqual(self.t.board.read(1, timeout=0.5), b"")

    def test_a_pause_after_each_byte_spreads_them_out(self):
        self.send(MEMO_TEXT_OUT, "d", self.file("ten.bin", b"0123456789"), after_byte=100)
        arrivals = self.t.board.read_timed(10)
        self.assertEqual(bytes(b for b, _ in arrivals), b"0123456789")
        spread = arrivals[-1][1] - arrivals[0][1]
        # Nine pauses of 100 ms lie between them; a wide margin for the clocks.
        self.assertGreaterEqual(spread, 0.8, f"ten bytes within {spread:.2f} s")
        self.ended("ten.bin")

    def test_abbrechen_stops_the_flow(self):
        data = ALL_BYTES * 40
        self.send(MEMO_TEXT_OUT, "d", self.file("slow.bin", data), after_byte=2)
        got = self.t.board.read(200)
        self.assertEqual(len(got), 200)
        progress, _ = self.window_titled(r"\d+ % – slow\.bin")
        self.t.key("Return")  # Abbrechen, the progress window's default
        title = self.ended("slow.bin")
        count = int(re.fullmatch(r"abgebrochen nach (\d+) von 10240 Bytes – slow\.bin", title).group(1))
        time.sleep(0.3)
        got += self.t.board.read(len(data), timeout=0.5)
        self.assertEqual(got, data[:count], "what arrived is not what the count says")
        self.assertLess(count, len(data))

    def test_the_far_end_vanishing_ends_the_send_with_the_count(self):
        data = ALL_BYTES * 40
        self.send(MEMO_TEXT_OUT, "d", self.file("gone.bin", data), after_byte=2)
        got = self.t.board.read(300)
        self.assertEqual(len(got), 300)
        self.t.board.unplug()
        title = self.ended("gone.bin")
        count = int(re.fullmatch(r"abgebrochen nach (\d+) von 10240 Bytes – gone\.bin", title).group(1))
        self.assertGreaterEqual(count, 300)
        self.assertLess(count, len(data))
        said = [text for text in self.dialog_texts(title) if text.startswith("abgebrochen")]
        self.assertEqual(len(said), 1, said)
        self.assertRegex(said[0], rf"^abgebrochen nach {count} von 10240 Bytes: COM2 = .* ist weg")


class FileSendThroughSer2netTest(FileSendTest):
    device = "ser2net"

    def test_a_send_through_ser2net_arrives_intact(self):
        data = (ALL_BYTES + b"\xff\xff") * 256
        self.send(MEMO_TEXT_OUT, "d", self.file("remote.bin", data))
        got = self.t.board.read(len(data), timeout=60)
        self.assertTrue(got == data, f"{len(got)} of {len(data)} bytes arrived, or changed")
        self.assertEqual(self.ended("remote.bin"), f"fertig: {len(data)} Bytes gesendet – remote.bin")


def load_tests(loader, tests, pattern):
    # The pseudo-terminal's cases once; through ser2net only its own.
    suite = unittest.TestSuite()
    suite.addTests(loader.loadTestsFromTestCase(FileSendTest))
    suite.addTest(FileSendThroughSer2netTest("test_a_send_through_ser2net_arrives_intact"))
    return suite


if __name__ == "__main__":
    unittest.main()
