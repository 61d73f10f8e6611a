# SPDX-License-Identifier: GPL-3.0-or-later
"""The decimal receive view's selection under X with a real keyboard and
mouse: a received byte ends what the person selected, so Copy never gives
bytes that were not selected; "Hexadezimal" from its context menu shows the
bytes in hex, also after a restart."""

import os
import subprocess
import time
import unittest

from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")

CLEAR = (264, 360)
VIEW = (344, 8, 401, 65)  # left, top, width, height
ROW_0 = (360, 15)         # inside the first row
MARK = "<nothing copied>"


class DecimalViewTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.t = TerminalUnderX(PROGRAM)
        cls.t.start_and_open()

    @classmethod
    def tearDownClass(cls):
        cls.t.stop()

    def view(self):
        return self.t.picture(*VIEW)

    def changed_from(self, before, what):
        wait_for(lambda: self.view() != before, what=what)
        return self.view()

    def mark_clipboard(self):
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=MARK.encode(), env=self.t.env,
                       check=True, timeout=10)

    def copy_then_select_all(self):
        """Ctrl+C, then Ctrl+A, whose highlight shows that the terminal has
        taken both keys; gives what the clipboard held after the first, as
        soon as either shows."""
        self.mark_clipboard()
        before = self.view()
        self.t.key("ctrl+c", "ctrl+a")
        wait_for(lambda: self.t.clipboard() != MARK or self.view() != before, what="Copy taken")
        return self.t.clipboard()

    def receive(self, data):
        """The board sends data; returns once the view has drawn it."""
        before = self.view()
        self.t.board.write(data)
        return self.changed_from(before, "the received bytes drawn")

    def choose_hexadezimal(self):
        """Right-click in the view, H for "Hexadezimal"."""
        self.t.right_click(*ROW_0)
        wait_for(lambda: len(self.t.visible_windows()) > 1, what="the context menu")
        self.t.key("h")
        wait_for(lambda: len(self.t.visible_windows()) == 1, what="the menu closed")

    def restart_and_open(self):
        self.t.quit_terminal()
        self.t.launch()
        self.t.open_port()

    def shows(self, text):
        wait_for(lambda: self.t.copy_all_of(*ROW_0) == text, what=f"the view showing {text!r}")

    def start_with(self, data):
        self.t.click(*CLEAR)
        self.t.board.write(data)
        shown = " ".join(str(b) for b in data) + " "
        wait_for(lambda: self.t.copy_all_of(*ROW_0) == shown, what="the board's bytes")
        self.t.click(*ROW_0)  # the click ends the selection the copy made
        return shown

    def test_received_bytes_end_select_all(self):
        shown = self.start_with(b"AB")
        self.t.key("ctrl+a")
        self.receive(b"C")
        self.assertEqual(self.copy_then_select_all(), MARK)
        self.t.key("ctrl+c")
        wait_for(lambda: self.t.clipboard() == shown + "67 ", what="Select All then Copy")

    def test_received_bytes_end_a_dragged_selection(self):
        shown = self.start_with(b"AB")
        self.t.drag((VIEW[0] + 1, ROW_0[1]), (VIEW[0] + VIEW[2] - 20, ROW_0[1]))
        self.mark_clipboard()
        self.t.key("ctrl+c")
        wait_for(lambda: self.t.clipboard() == shown, what="the dragged line copied")
        self.receive(b"C")
        self.assertEqual(self.copy_then_select_all(), MARK)

    def test_double_click_offers_a_number_for_a_middle_click(self):
        self.start_with(b"AB\xc8")
        # Digits are 6 pixels wide, blanks 3: "66" from 15 to 27, "200 " ends at 51.
        text_left = VIEW[0] + 3
        self.t.double_click(text_left + 20, ROW_0[1])
        wait_for(lambda: self.t.primary_selection() == "66", what="the number offered as the selection")
        time.sleep(1)  # past the time in which a third click selects the line
        self.t.drag((text_left + 16, ROW_0[1]), (text_left + 47, ROW_0[1]))
        wait_for(lambda: self.t.primary_selection() == "66 200", what="the dragged characters offered")
        self.mark_clipboard()
        self.t.key("ctrl+c")
        wait_for(lambda: self.t.clipboard() == "66 200", what="the dragged characters copied")

    def test_hexadezimal_shows_hex_and_is_kept_over_a_restart(self):
        self.start_with(b"HI\r\n")
        self.choose_hexadezimal()
        self.shows("48 49 0D 0A ")
        self.restart_and_open()
        self.t.board.write(b"HI\r\n")
        self.shows("48 49 0D 0A ")
        self.choose_hexadezimal()  # back to decimal for the other tests
        self.shows("72 73 13 10 ")


if __name__ == "__main__":
    unittest.main()
