"""The terminal as a person meets it, under X with a real keyboard and mouse."""

import os
import sys
import termios
import unittest

from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")

# Points inside the controls, in the window's client area.
OPEN = (60, 228)
CLOSE = (60, 292)
CLEAR = (264, 360)
MONITOR_START = (256, 52)
MEMO_BIN_OUT = (170, 84)
MEMO_TEXT_OUT = (224, 250)
MEMO_BIN_IN = (540, 30)
MEMO_TEXT_IN = (540, 230)
SUCCESS = (40, 256, 100, 14)
ZWJ_CR = "\u240d"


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

    def expect_bytes(self, expected):
        self.assertEqual(list(self.board.read(len(expected))), list(expected))

    def test_1_window_appears_with_its_caption_and_size(self):
        self.assertEqual(self.t.title(), "TELMUR - TERMINAL  7 Bits, Parity: N, 2 Stop- Bits ")
        self.assertEqual(self.t.geometry()[2:], (763, 493))

    def test_2_open_applies_1200_baud_and_2_stop_bits(self):
        settings = self.board.settings()
        self.assertEqual(settings[4], termios.B1200)
        self.assertEqual(settings[5], termios.B1200)
        self.assertTrue(settings[2] & termios.CSTOPB)
        self.assertFalse(settings[3] & (termios.ICANON | termios.ECHO))

    def test_3_typed_text_goes_out_per_key_in_upper_case(self):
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

    def test_4_decimal_number_goes_out_on_enter(self):
        self.t.click(*MEMO_BIN_OUT)
        self.t.type("65")
        self.t.key("Return")
        self.expect_bytes([65])
        self.t.type("300")
        self.t.key("Return")
        self.expect_bytes([255])

    def test_5_monitor_start_sends_six_127_about_a_second_apart(self):
        self.t.click(*MONITOR_START)
        arrivals = self.board.read_timed(6)
        self.assertEqual([b for b, _ in arrivals], [127] * 6)
        gaps = [later - earlier for (_, earlier), (_, later) in zip(arrivals, arrivals[1:])]
        self.assertTrue(all(gap > 0.5 for gap in gaps), gaps)

    def test_6_received_bytes_appear_in_both_views(self):
        self.board.write(b"HI\r\n")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "72 73 13 10 ", what="the decimal view")
        wait_for(lambda: self.t.copy_all_of(*MEMO_TEXT_IN) == "HI" + ZWJ_CR + "\n", what="the text view")

    def test_7_far_end_vanishing_and_coming_back(self):
        self.board.unplug()
        wait_for(lambda: self.t.picture(*SUCCESS) not in (self.open_status, self.closed_status),
                 what="the error status")
        self.board.plug_in()
        wait_for(lambda: self.t.picture(*SUCCESS) == self.open_status, what="the opened status again")
        self.board.write(b"!")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN).endswith("33 "), what="a byte after reopening")
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("k")
        self.expect_bytes(b"K")

    def test_8_clear_empties_the_memos(self):
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("x")
        self.expect_bytes(b"X")
        self.t.click(*CLEAR)
        # An empty view copies nothing, so the views are read once a byte arrives.
        self.board.write(b"A")
        wait_for(lambda: self.t.copy_all_of(*MEMO_BIN_IN) == "65 ", what="line 0 of the decimal view")
        wait_for(lambda: self.t.copy_all_of(*MEMO_TEXT_IN) == "A", what="line 0 of the text view")

    def test_9_close_stops_the_poll(self):
        self.t.click(*CLOSE)
        wait_for(lambda: self.t.picture(*SUCCESS) not in (self.open_status,), what="the closed status")
        self.board.write(b"B")
        self.t.click(*MEMO_TEXT_OUT)
        self.t.type("q")
        self.assertEqual(self.board.read(1, timeout=1.0), b"")
        self.assertEqual(self.t.copy_all_of(*MEMO_BIN_IN), "65 ")


if __name__ == "__main__":
    unittest.main(verbosity=2)
