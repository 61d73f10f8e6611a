# SPDX-License-Identifier: GPL-3.0-or-later
"""The terminal as a person meets it, under X with a real keyboard and mouse.
Each test starts from an open port and a cleared window, so that none
depends on another having run before it."""

import os
import select
import subprocess
import termios
import time
import unittest

from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")

# Points inside the controls, in the window's client area.
OPEN = (60, 228)
CLOSE = (60, 292)
CLEAR = (264, 360)
MONITOR_START = (256, 52)
STOP_SEL = (80, 154)
STOP_SEL_ARROW = (112, 154)
MEMO_BIN_OUT = (170, 84)
MEMO_TEXT_OUT = (224, 250)
MEMO_BIN_IN = (540, 30)
MEMO_TEXT_IN = (540, 230)
SUCCESS = (40, 256, 100, 14)
# The 763 x 493 window centred on the 1024 x 768 screen.
CENTRED = ((1024 - 763) // 2, (768 - 493) // 2)
CR_PICTURE = "\u240d"  # how the text view draws a received 13


class TerminalTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.t = TerminalUnderX(PROGRAM)
        try:
            cls.t.start()
        except Exception:
            cls.t.stop()
            raise
        cls.closed_status = cls.t.picture(*SUCCESS)
        cls.t.click(*OPEN)
        wait_for(lambda: cls.t.picture(*SUCCESS) != cls.closed_status, what="the status after Open")
        cls.open_status = cls.t.picture(*SUCCESS)

    @classmethod
    def tearDownClass(cls):
        cls.t.stop()
        assert cls.t.terminal.poll() is not None and cls.t.xvfb.poll() is not None

    def setUp(self):
        self.board = self.t.board
        self.assertIsNone(self.t.terminal.poll(), self.t.output())
        if not self.board.plugged_in:
            self.board.plug_in()
        self.t.click(*OPEN)
        wait_for(lambda: self.t.picture(*SUCCESS) == self.open_status, what="the opened status")
        self.t.click(*CLEAR)
        self.board.drain()

    def expect_bytes(self, expected):
        self.assertEqual(list(self.board.read(len(expected))), list(expected))

    def text_of_stop_sel(self):
        return self.t.copy_all_of(*STOP_SEL)

    def test_window_appears_with_its_caption_and_size(self):
        self.assertEqual(self.t.title(), "TELMUR - TERMINAL  7 Bits, Parity: N, 2 Stop- Bits ")
        self.assertEqual(self.t.geometry()[2:], (763, 493))
        self.assertEqual(self.t.outer_position(), CENTRED)

    def test_open_applies_1200_baud_and_2_stop_bits(self):
        settings = self.board.settings()
        self.assertEqual(settings[4], termios.B1200)
        self.assertEqual(settings[5], termios.B1200)
        self.assertTrue(settings[2] & termios.CSTOPB)
        self.assertFalse(settings[3] & (termios.ICANON | termios.ECHO))

    def test_typed_stop_bits_are_not_a_picked_entry(self):
        # Left with Tab and left by clicking Open, twice each: the field is
        # "2" and the box shows "2" every time.
        for leave_with_tab in (True, False, True, False):
            self.t.click(*STOP_SEL)
            self.t.key("ctrl+a")
            self.t.type("1")
            if leave_with_tab:
                self.t.key("Tab")
            self.t.click(*OPEN)
            wait_for(lambda: self.text_of_stop_sel() == "2", what="StopSel back at 2")
            self.assertTrue(self.board.settings()[2] & termios.CSTOPB)

    def test_stop_bits_picked_from_the_list(self):
        try:
            self.t.click(*STOP_SEL_ARROW)
            self.t.click_entry(1, count=2)
            wait_for(lambda: self.text_of_stop_sel() == "1", what="StopSel at 1")
            self.t.click(*OPEN)
            wait_for(lambda: not self.board.settings()[2] & termios.CSTOPB, what="1 stop bit")
            self.assertEqual(self.text_of_stop_sel(), "1")
        finally:
            self.t.click(*STOP_SEL_ARROW)
            self.t.click_entry(0, count=2)
            wait_for(lambda: self.text_of_stop_sel() == "2", what="StopSel at 2 again")

    def test_typed_text_goes_out_per_key_in_upper_case(self):
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("abc")
        self.expect_bytes(b"ABC")
        self.t.type("{")
        self.expect_bytes(b"[")
        self.t.key("BackSpace")
        self.expect_bytes([8])
        self.t.key("Escape")
        self.expect_bytes([27])
        self.t.key("ctrl+v")
        self.expect_bytes([22])
        # Delete sends nothing: the next byte on the line is the next key's.
        self.t.key("Delete")
        self.t.type("z")
        self.expect_bytes(b"Z")
        self.t.key("Return")
        self.expect_bytes([13])

    def test_dead_keys_on_a_german_keyboard(self):
        self.t.keyboard_layout("de")
        try:
            self.t.click(*MEMO_TEXT_OUT)
            self.t.key("dead_circumflex", "e")
            self.expect_bytes([202])  # ê (234) less 32
            self.t.key("dead_circumflex", "space")
            self.expect_bytes([94])
            self.t.key("dead_acute", "a", "dead_grave", "a")
            self.expect_bytes([193, 192])
            self.t.key("a")
            self.expect_bytes([65])
            self.assertEqual(self.board.read(1, timeout=0.5), b"", "a character sent twice")
            self.assertEqual(self.t.copy_all_of(*MEMO_TEXT_OUT), "ê^áàa")
        finally:
            self.t.keyboard_layout("us")

    def test_decimal_number_goes_out_on_enter(self):
        self.t.click(*MEMO_BIN_OUT)
        self.t.type("65")
        self.t.key("Return")
        self.expect_bytes([65])
        self.t.type("300")
        self.t.key("Return")
        self.expect_bytes([255])

    def test_monitor_start_sends_six_127_a_second_apart_and_holds_the_keys(self):
        self.t.click(*MONITOR_START)
        arrivals = self.board.read_timed(1)
        # Typed while the sequence runs: handled once the sixth wait is over.
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("k")
        arrivals += self.board.read_timed(6)
        self.assertEqual([b for b, _ in arrivals], [127] * 6 + [ord("K")])
        times = [at for _, at in arrivals]
        gaps = [later - earlier for earlier, later in zip(times, times[1:])]
        # A byte is seen at most a scheduling delay after it arrives, never
        # before: the bounds leave room for that on a busy machine.
        self.assertTrue(all(0.75 < gap < 2.0 for gap in gaps[:5]), gaps)
        self.assertGreater(gaps[5], 0.75, f"the key went out before the sixth wait was over: {gaps}")

    def test_received_bytes_appear_in_both_views(self):
        self.board.write(b"HI\r\n")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "72 73 13 10 ", what="the decimal view")
        wait_for(lambda: self.t.copy_all_of(*MEMO_TEXT_IN) == "HI" + CR_PICTURE + "\n",
                 what="the text view")

    def test_far_end_vanishing_and_coming_back(self):
        self.board.unplug()
        wait_for(lambda: self.t.picture(*SUCCESS) not in (self.open_status, self.closed_status),
                 what="the error status")
        self.board.plug_in()
        wait_for(lambda: self.t.picture(*SUCCESS) == self.open_status, what="the opened status again")
        self.board.write(b"!")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "33 ", what="a byte after reopening")
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("k")
        self.expect_bytes(b"K")

    def test_clear_empties_the_memos(self):
        self.board.write(b"Z")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "90 ", what="a byte before Clear")
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("x")
        self.expect_bytes(b"X")
        self.t.click(*CLEAR)
        # An empty view copies nothing, so the views are read once a byte arrives.
        self.board.write(b"A")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "65 ", what="line 0 of the decimal view")
        wait_for(lambda: self.t.copy_all_of(*MEMO_TEXT_IN) == "A", what="line 0 of the text view")

    def test_close_stops_the_poll(self):
        self.board.write(b"A")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "65 ", what="a byte while open")
        self.t.click(*CLOSE)
        wait_for(lambda: self.t.picture(*SUCCESS) not in (self.open_status,), what="the closed status")
        self.board.write(b"B")
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("q")
        # Closed, the pseudo-terminal is back as it was found, echo on, so
        # the board's own byte may come back from it; the typed one never goes out.
        self.assertNotIn(b"q", self.board.read(2, timeout=1.0).lower())
        self.assertEqual(self.t.copy_all_of(*MEMO_BIN_IN), "65 ")


class SocatPairTest(unittest.TestCase):
    """The usual way of trying a terminal without hardware: two linked
    pseudo-terminals, the terminal on one name, the board on the other."""

    def test_opens_closes_and_opens_again_five_times(self):
        t = TerminalUnderX(PROGRAM)
        near, far = (os.path.join(t.dir, name) for name in ("ttyV0", "ttyV1"))
        socat = subprocess.Popen(["socat", f"pty,link={near},raw,echo=0", f"pty,link={far},raw,echo=0"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        board = None
        try:
            wait_for(lambda: os.path.exists(near) and os.path.exists(far), what="the socat pair")
            board = os.open(far, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
            t.start(device=near)
            closed = t.picture(*SUCCESS)
            opened = None
            for round in range(1, 6):
                t.click(*OPEN)
                wait_for(lambda: t.picture(*SUCCESS) != closed, what=f"the status after Open {round}")
                # Every Open ends as the first did: the status, and bytes both ways.
                opened = opened or t.picture(*SUCCESS)
                self.assertTrue(t.picture(*SUCCESS) == opened, f"Open {round} shows another status than Open 1")
                t.click(*MEMO_TEXT_OUT)
                t.type("k")
                self.assertEqual(read_from(board, 1), b"K", f"Open {round}")
                os.write(board, bytes([64 + round]))
                wait_for(lambda: t.copy_all_of(*MEMO_BIN_IN) == f"{64 + round} ",
                         what=f"a byte received after Open {round}")
                t.click(*CLOSE)
                wait_for(lambda: t.picture(*SUCCESS) != opened, what=f"the status after Close {round}")
                t.click(*CLEAR)
        finally:
            if board is not None:
                os.close(board)
            t.stop()
            socat.terminate()
            socat.wait(timeout=10)


def read_from(fd, count, timeout=10.0):
    got = b""
    deadline = time.monotonic() + timeout
    while len(got) < count and time.monotonic() < deadline:
        if select.select([fd], [], [], 0.05)[0]:
            try:
                got += os.read(fd, count - len(got))
            except BlockingIOError:
                pass
    return got


class WindowManagerTest(unittest.TestCase):
    """The outer size counts the frame that a window manager puts around."""

    def test_outer_size_once_framed(self):
        t = TerminalUnderX(PROGRAM, window_manager=True)
        try:
            t.start()
            wait_for(lambda: t.frame_extents()[2] > 0, what="the window framed")
            left, right, top, bottom = t.frame_extents()
            wait_for(lambda: t.geometry()[2:] == (763 - left - right, 493 - top - bottom),
                     what="the client area smaller by the frame")
            self.assertEqual(t.outer_size(), (763, 493))
            wait_for(lambda: t.outer_position() == CENTRED, what="the frame centred")
            # The controls stand at their client positions.
            closed = t.picture(*SUCCESS)
            t.click(*OPEN)
            wait_for(lambda: t.picture(*SUCCESS) != closed, what="the status after Open")
            self.assertTrue(t.board.settings()[2] & termios.CSTOPB)
        finally:
            t.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
