# SPDX-License-Identifier: GPL-3.0-or-later
"""When each received line arrived, under X with a real mouse and keyboard:
the tool tip over a line of either receive view, read as a screen reader
reads it, names a time between the test's clock before the board sent the
line and after the view showed it; "Speichern mit Zeitstempeln…" saves each
line after its time, in order. Run it inside its own session bus:
dbus-run-session -- python3 test_line_times.py"""

import datetime
import json
import os
import re
import subprocess
import time
import unittest

from terminal_under_x import TerminalUnderX, wait_for
from test_desktop import PrivateAccessibility

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
READ_TOOL_TIPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_tool_tip_windows.py")
CLEAR = (264, 360)
DECIMAL_ROW_0 = (360, 15)
TEXT_ROW = 13
TEXT_TOP = 82
OUTSIDE = (100, 460)  # on the window, over no control with a tool tip
CR = "\u240d"

accessibility = PrivateAccessibility()
setUpModule = accessibility.start
tearDownModule = accessibility.stop


def text_row(row):
    return (360, TEXT_TOP + TEXT_ROW * row + TEXT_ROW // 2)


def now_ms():
    return int(time.time() * 1000)


def moment(date, clock):
    """A date "24.12.2026" and a time "11:20:14,123" (local) as ms since 1970."""
    day, month, year = (int(v) for v in date.split("."))
    hours, minutes, rest = clock.split(":")
    seconds, millis = (int(v) for v in rest.split(","))
    local = datetime.datetime(year, month, day, int(hours), int(minutes), seconds)
    return int(time.mktime(local.timetuple())) * 1000 + millis


class LineTimesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.t = TerminalUnderX(PROGRAM, window_manager=True)
        cls.t.start_and_open()

    @classmethod
    def tearDownClass(cls):
        cls.t.stop()

    def tearDown(self):
        self.assertIsNone(self.t.terminal.poll(), self.t.output())

    def tool_tips(self):
        done = subprocess.run(["/usr/bin/python3", READ_TOOL_TIPS, str(self.t.terminal.pid)],
                              capture_output=True, timeout=30, text=True)
        return json.loads(done.stdout or "null") or []

    def tool_tip_over(self, point):
        """Rests the pointer on point until a tool tip shows; its text as the bus gives it."""
        self.t.mouse_to(*OUTSIDE)
        wait_for(lambda: not self.tool_tips(), timeout=20, what="no tool tip")
        self.t.mouse_to(*point)
        return wait_for(lambda: self.tool_tips(), timeout=30, what=f"a tool tip over {point}")[0]

    def receive(self, data, shown):
        """The board sends data; the test's clock just before, and once the text view shows shown."""
        before = now_ms()
        self.t.board.write(data)
        wait_for(lambda: self.t.copy_all_of(*text_row(0)).endswith(shown), what=f"{shown!r} shown")
        return before, now_ms()

    def start_empty(self):
        self.t.click(*CLEAR)
        self.assertEqual(self.tool_tip_over(text_row(0)), "Zeile 1, nichts empfangen")

    def assert_tool_tip_within(self, tip, line, first, last, before, after):
        found = re.fullmatch(r"empfangen am (\d\d\.\d\d\.\d{4}) um (\d\d:\d\d:\d\d,\d{3})\n"
                             r"Zeile (\d+), Bytes (\d+)–(\d+)", tip)
        self.assertIsNotNone(found, tip)
        self.assertEqual([int(v) for v in found.groups()[2:]], [line, first, last])
        at = moment(found.group(1), found.group(2))
        self.assertTrue(before <= at <= after, f"{tip!r} not between {before} and {after}")

    def test_the_tool_tip_over_a_line_says_when_it_arrived(self):
        self.start_empty()
        first = self.receive(b"first line\r\n", "first line" + CR + "\n")
        time.sleep(0.3)
        second = self.receive(b"second", "second")
        # Text lines: bytes 1-11 (the 13 ends the first), 13-18 (the 10 is no one's character).
        self.assert_tool_tip_within(self.tool_tip_over(text_row(0)), 1, 1, 11, *first)
        self.assert_tool_tip_within(self.tool_tip_over(text_row(1)), 2, 13, 18, *second)
        # The decimal view's one line began with the first byte.
        self.assert_tool_tip_within(self.tool_tip_over(DECIMAL_ROW_0), 1, 1, 18, *first)

    def save_with_timestamps(self, view, path):
        """Right-click on the view, Z for "Speichern mit Zeitstempeln…", the path into the file dialog."""
        self.t.right_click(*view)
        wait_for(lambda: len(self.t.visible_windows()) > 1, what="the context menu")
        self.t.key("z")
        wait_for(lambda: "Speichern mit Zeitstempeln…" in self.window_titles(), what="the file dialog")
        self.t.type(path)
        self.t.key("Return")
        wait_for(lambda: os.path.exists(path), what=f"{path} saved")
        with open(path, "rb") as saved:
            return saved.read().decode("cp1252").split("\n")

    def window_titles(self):
        return [self.t.x("xdotool", "getwindowname", w, check=False).strip()
                for w in self.t.visible_windows() if w != self.t.window]

    def test_saved_lines_carry_their_times_in_order(self):
        self.start_empty()
        sent = []
        for k in range(4):
            line = f"line {k}\r\n".encode()
            sent.append(self.receive(line, f"line {k}{CR}\n"))
            time.sleep(0.2)
        lines = self.save_with_timestamps(text_row(0), os.path.join(self.t.dir, "text.txt"))
        self.assertEqual(lines[-1], "")  # the empty line waiting for the next byte, without a time
        times = []
        for k, line in enumerate(lines[:-1]):
            found = re.fullmatch(r"(\d\d):(\d\d):(\d\d)\.(\d{3}) (.*)", line)
            self.assertIsNotNone(found, line)
            self.assertEqual(found.group(5), f"line {k}\r")
            day = datetime.date.fromtimestamp(sent[k][0] / 1000).strftime("%d.%m.%Y")
            at = moment(day, "%s:%s:%s,%s" % found.groups()[:4])
            self.assertTrue(sent[k][0] <= at <= sent[k][1], f"{line!r} not between {sent[k]}")
            times.append(at)
        self.assertEqual(times, sorted(times))
        self.assertEqual(len(set(times)), len(times))

        decimal = self.save_with_timestamps(DECIMAL_ROW_0, os.path.join(self.t.dir, "decimal.txt"))
        decimal_times = [line[:12] for line in decimal]
        self.assertTrue(all(re.fullmatch(r"\d\d:\d\d:\d\d\.\d{3}", t) for t in decimal_times), decimal)
        self.assertEqual(decimal_times, sorted(decimal_times))
        numbers = " ".join(line[13:] for line in decimal).split()
        self.assertEqual(numbers, [str(b) for k in range(4) for b in f"line {k}\r\n".encode()])


if __name__ == "__main__":
    unittest.main(verbosity=2)
