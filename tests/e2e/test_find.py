# SPDX-License-Identifier: GPL-3.0-or-later
"""Finding in the receive views under X with a real keyboard: Ctrl+F, a text
found in a 10 MiB flood through a pseudo-terminal and copied back as the
match; "13 10" found as whole numbers in the decimal view, never in
"113 10"; F3 and Shift+F3 stepping through the matches in order and going
round at either end, with the note saying so; "Suchen…" from the context
menu. What the bar says and what a view selected are read over the
accessibility bus, as a screen reader reads them."""

import json
import os
import subprocess
import sys
import threading
import unittest

from terminal_under_x import TerminalUnderX, wait_for
from test_log_option import size_of, write_all

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
CLEAR = (264, 360)
DECIMAL_VIEW = (344, 8, 401, 65)
TEXT_VIEW = (344, 80, 401, 313)
IN_DECIMAL = (360, 15)
IN_TEXT = (360, 90)
MARK = "<nothing copied>"
FLOOD = 10 * 1024 * 1024
NEEDLE = b"Nadel im Heuhaufen"
WRAPPED_AT_END = "Am Ende angekommen, von vorn gesucht"
WRAPPED_AT_START = "Am Anfang angekommen, von hinten gesucht"


def flood_lines(size, needle_at):
    """Numbered lines of text, CR LF after each, the needle once about needle_at."""
    lines, total, number = [], 0, 0
    while total < size:
        line = b"Zeile %08d: Messwert 1234 Einheit mV Status ok\r\n" % number
        if needle_at is not None and total >= needle_at:
            line = b"Alarm: " + NEEDLE + b"\r\n"  # within the 65 characters of a text line
            needle_at = None
        lines.append(line)
        total += len(line)
        number += 1
    return b"".join(lines)[:size]


class Session:
    """The terminal on a private session bus with accessibility on, and a
    reader of what it shows."""

    def __init__(self, *args):
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = self.bus.stdout.readline().decode().strip()
        self.t = TerminalUnderX(PROGRAM)
        self.launcher = None
        try:
            self.t.start_and_open(list(args), DBUS_SESSION_BUS_ADDRESS=address,
                                  QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            self.reader_env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, DISPLAY=self.t.env["DISPLAY"])
            self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                             env=self.reader_env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
        except Exception:
            self.stop()
            raise

    def stop(self):
        self.t.stop()
        for process in (self.launcher, self.bus):
            if process:
                process.terminate()
                process.wait(timeout=10)
        self.bus.stdout.close()

    def read(self):
        # The interpreter that has the bus's Python bindings: this one, or Debian's.
        try:
            import pyatspi  # noqa: F401
            python = sys.executable
        except ImportError:
            python = "/usr/bin/python3"
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_find_state.py")
        done = subprocess.run([python, script, str(self.t.terminal.pid)], env=self.reader_env,
                              capture_output=True, timeout=30)
        return json.loads(done.stdout or b"null")


class FindTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = Session()
        cls.t = cls.s.t

    @classmethod
    def tearDownClass(cls):
        cls.s.stop()

    def mark_clipboard(self):
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=MARK.encode(), env=self.t.env,
                       check=True, timeout=10)

    def copied(self, expected):
        """Ctrl+C in the view with the focus; waits for the clipboard to hold expected."""
        self.mark_clipboard()
        self.t.key("ctrl+c")
        return wait_for(lambda: self.t.clipboard() if self.t.clipboard() != MARK else None,
                        what=f"the selection copied ({expected!r})")

    def start_with(self, data, shown_in, shown):
        self.t.click(*CLEAR)
        self.t.board.write(data)
        wait_for(lambda: self.t.copy_all_of(*shown_in) == shown, what="the board's bytes")
        self.t.click(*shown_in)  # ends the Select All the copy made, the focus in the view

    def state(self, condition, what):
        return wait_for(lambda: (lambda read: read if read and condition(read) else None)(self.s.read()),
                        timeout=20, what=what)

    def test_13_10_is_found_as_whole_numbers_never_in_113_10(self):
        self.start_with(bytes([113, 10, 13, 10, 65]), IN_DECIMAL, "113 10 13 10 65 ")
        self.t.key("ctrl+f")
        self.t.type("13 10")
        self.t.key("Return")
        decimal = "Empfangene Bytes dezimal"
        read = self.state(lambda r: r["selections"].get(decimal), "the match selected")
        self.assertEqual(read["selections"][decimal], [7, 12])
        self.assertIn("1 Treffer", read["labels"])
        self.t.key("F3")  # the one match again, from the start
        read = self.state(lambda r: WRAPPED_AT_END in r["labels"], "the note that the search went round")
        self.assertEqual(read["selections"][decimal], [7, 12])
        self.t.key("Escape")
        self.assertEqual(self.copied("13 10"), "13 10")

    def test_f3_and_shift_f3_step_in_order_and_go_round(self):
        self.start_with(b"Abc aBc abC", IN_TEXT, "Abc aBc abC")
        self.t.key("ctrl+Home")
        self.t.key("ctrl+f")
        self.t.type("abc")
        self.t.key("Return")
        self.state(lambda r: "3 Treffer" in r["labels"], "the matches counted")
        self.t.key("Escape")  # the bar closes, the view has the focus and the match
        self.assertEqual(self.copied("Abc"), "Abc")
        for key, match, note in [("F3", "aBc", None), ("F3", "abC", None), ("F3", "Abc", WRAPPED_AT_END),
                                 ("shift+F3", "abC", WRAPPED_AT_START), ("shift+F3", "aBc", None)]:
            with self.subTest(key=key, match=match):
                self.t.key(key)
                self.assertEqual(self.copied(match), match)
                read = self.s.read()
                if note:
                    self.assertIn(note, read["labels"])
                else:
                    self.assertFalse({WRAPPED_AT_END, WRAPPED_AT_START} & set(read["labels"]))
        self.t.key("Escape")

    def test_suchen_in_the_context_menu_opens_the_bar(self):
        self.start_with(b"xyz", IN_TEXT, "xyz")
        self.t.right_click(*IN_TEXT)
        wait_for(lambda: len(self.t.visible_windows()) > 1, what="the context menu")
        self.t.key("s")
        self.state(lambda r: "Suchen nach:" in r["labels"], "the find bar")
        self.t.type("300")
        self.t.key("Return")
        self.state(lambda r: "Bitte einen Suchtext eingeben" not in r["labels"] and
                   any("kein Treffer" == label for label in r["labels"]), "no match for 300")
        self.t.key("Escape")
        self.state(lambda r: "Suchen nach:" not in r["labels"], "the bar closed")


class FloodTest(unittest.TestCase):
    """10 MiB received, then searched: no accessibility bus, as most people run it."""

    def setUp(self):
        self.t = TerminalUnderX(PROGRAM)

    def tearDown(self):
        self.t.stop()

    def test_a_text_in_a_10_mib_flood_is_found_and_copied_as_the_match(self):
        t = self.t
        log = os.path.join(t.dir, "received.log")
        t.start(["--log", log], DBUS_SESSION_BUS_ADDRESS=None, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=None)
        t.click(60, 228)  # Open
        flood = flood_lines(FLOOD, needle_at=FLOOD * 7 // 10)
        writer = threading.Thread(target=write_all, args=(t.board.master, flood))
        writer.start()
        try:
            wait_for(lambda: size_of(log) >= FLOOD or t.terminal.poll() is not None, timeout=240,
                     what="the whole flood received")
        finally:
            writer.join()
        self.assertIsNone(t.terminal.poll(), t.output())
        t.click(TEXT_VIEW[0] + 200, TEXT_VIEW[1] + 100)
        before = t.picture(*TEXT_VIEW)
        t.key("ctrl+f")
        t.type(NEEDLE.decode().lower())  # case does not matter unless asked to
        t.key("Return")
        wait_for(lambda: t.picture(*TEXT_VIEW) != before, timeout=30, what="the match scrolled into sight")
        t.key("Escape")
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=MARK.encode(), env=t.env,
                       check=True, timeout=10)
        t.key("ctrl+c")
        wait_for(lambda: t.clipboard() != MARK, what="the match copied")
        self.assertEqual(t.clipboard(), NEEDLE.decode())
        self.assertIsNone(t.terminal.poll(), t.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
