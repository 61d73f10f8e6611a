# SPDX-License-Identifier: GPL-3.0-or-later
"""The text receive view as a person edits it, under X with a real keyboard
and mouse: each test fills the view from the board, acts, and reads the view
back through Select All and Copy."""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")

CLEAR = (264, 360)
MEMO_TEXT_OUT = (224, 250)
VIEW = (344, 80, 401, 313)  # left, top, width, height
LEFT = 347                  # left of the first character
RIGHT = 720                 # right of any row's end, left of the scroll bar
SCROLL_BAR_X = 737
ROW = 13                    # the rows' spacing in the view's 11-pixel bold face
CR = "\u240d"               # how a received 13 shows and copies


def row_y(row):
    return VIEW[1] + 2 + ROW * row + ROW // 2


class TextViewTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.t = TerminalUnderX(PROGRAM)
        cls.t.start_and_open()

    @classmethod
    def tearDownClass(cls):
        cls.t.stop()

    def setUp(self):
        self.assertIsNone(self.t.terminal.poll(), self.t.output())

    def tearDown(self):
        self.assertIsNone(self.t.terminal.poll(), self.t.output())

    # ---- helpers ----

    def put_on_clipboard(self, text):
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), env=self.t.env,
                       check=True, timeout=10)

    def copied(self, act):
        """What act (keys or a menu choice) puts on the clipboard. A mark put
        there first tells the new text from the old, however late the
        terminal takes the keys."""
        mark = "<nothing copied yet>"
        self.put_on_clipboard(mark)
        act()

        def taken():
            text = self.t.clipboard()
            return text if text != mark else None

        return wait_for(taken, what="the clipboard taken by the terminal")

    def view_text(self):
        """The whole text, selected and copied (so it is never empty: an
        empty view copies nothing)."""
        def select_all_and_copy():
            self.t.click(RIGHT, VIEW[1] + VIEW[3] - 8)
            self.t.key("ctrl+a", "ctrl+c")
        return self.copied(select_all_and_copy)

    def wait_for_text(self, expected, what="the view's text"):
        seen = []

        def same():
            seen[:] = [self.view_text()]
            return seen[0] == expected

        try:
            wait_for(same, what=what)
        except AssertionError:
            self.assertEqual(seen[0] if seen else None, expected)

    def fill(self, data):
        """Clears the memos and lets the board send data, until it shows."""
        self.t.click(*CLEAR)
        self.t.board.write(data)
        expected = data.decode("ascii").replace("\n", "").replace("\r", CR + "\n")
        self.wait_for_text(expected, what="the board's text")

    def lines(self):
        return self.view_text().split("\n")

    def choose_from_menu(self, x, y, key):
        """Right-clicks at a point and, once the menu is open, presses the
        key of an entry; returns when the menu has closed."""
        self.t.right_click(x, y)
        wait_for(lambda: len(self.t.visible_windows()) > 1, what="the context menu")
        self.t.key(key)
        wait_for(lambda: len(self.t.visible_windows()) == 1, what="the context menu closed")

    # ---- tests ----

    def test_0_paste_with_an_empty_clipboard_changes_nothing(self):
        # Nothing was copied on this display yet: the clipboard has no owner.
        self.t.click(LEFT, row_y(0))
        self.t.key("ctrl+v")
        self.t.board.write(b"after")
        self.wait_for_text("after")

    def test_click_places_the_caret(self):
        self.fill(b"first\r\nsecond\r\n")
        self.t.click(RIGHT, row_y(0))
        self.t.type("X")
        self.t.click(LEFT, row_y(1))
        self.t.type("Y")
        self.assertEqual(self.lines(), ["first" + CR + "X", "Ysecond" + CR, ""])

    def test_typing_backspace_delete_and_enter(self):
        self.fill(b"first\r\n")
        self.t.click(LEFT, row_y(0))
        self.t.type("abc")
        self.t.key("BackSpace", "Left", "Left", "Delete")
        self.t.key("End", "Return")
        self.t.type("new")
        self.assertEqual(self.lines(), ["bfirst" + CR, "new", ""])
        # Backspace at the start of a line joins it to the line before.
        self.t.click(LEFT, row_y(1))
        self.t.key("BackSpace")
        self.assertEqual(self.lines(), ["bfirst" + CR + "new", ""])

    def test_arrows_home_end_and_the_ends_of_the_text(self):
        # a, c, e and the digits are equally wide: Up and Down keep the column.
        self.fill(b"aaa\r\ncccccccc\r\nee\r\n")
        self.t.click(LEFT, row_y(0))
        self.t.key("Right", "Right")
        self.t.type("1")
        self.t.key("Down")
        self.t.type("2")
        self.t.key("Down", "End")
        self.t.type("3")
        self.t.key("Up", "Home")
        self.t.type("4")
        self.t.key("ctrl+End")
        self.t.type("5")
        self.t.key("ctrl+Home")
        self.t.type("6")
        self.t.key("Left", "Up", "Right", "Right")  # no further than the start
        self.t.type("7")
        self.assertEqual(self.lines(), ["6a7a1a" + CR, "4ccc2ccccc" + CR, "ee" + CR + "3", "5"])

    def test_page_down_and_up_move_a_view_of_rows(self):
        self.fill(b"".join(b"line %02d\r\n" % i for i in range(60)))
        self.t.click(LEFT, row_y(0))
        self.t.key("ctrl+Home", "Next")
        self.t.type("D")
        self.t.key("Prior", "Home")
        self.t.type("U")
        lines = self.lines()
        down = next(i for i, line in enumerate(lines) if line.startswith("D"))
        up = next(i for i, line in enumerate(lines) if line.startswith("U"))
        rows_in_sight = VIEW[3] // ROW
        self.assertIn(down, range(rows_in_sight - 4, rows_in_sight + 1))
        self.assertEqual(up, 0)

    def test_shift_with_arrows_selects_and_ctrl_x_cuts(self):
        self.fill(b"hello world\r\nnext\r\n")
        self.t.click(LEFT, row_y(0))
        self.t.key("shift+Right", "shift+Right", "shift+Right", "shift+Right", "shift+Right")
        self.assertEqual(self.copied(lambda: self.t.key("ctrl+x")), "hello")
        self.assertEqual(self.lines(), [" world" + CR, "next" + CR, ""])
        # Over a break, and then pasted back where the caret is.
        self.t.click(LEFT, row_y(0))
        self.t.key("End", "shift+Down")
        self.assertEqual(self.copied(lambda: self.t.key("ctrl+c")), "\nnext" + CR)
        self.t.key("ctrl+Home", "ctrl+v")
        self.assertEqual(self.lines(), ["", "next" + CR + " world" + CR, "next" + CR, ""])

    def test_double_click_selects_a_word_and_dragging_selects_rows(self):
        self.fill(b"alpha bravissimo gamma\r\none\r\ntwo\r\n")
        self.t.double_click(LEFT + 55, row_y(0))
        self.assertEqual(self.copied(lambda: self.t.key("ctrl+c")), "bravissimo")
        # Held after the second click, the drag goes on by whole words.
        self.t.mouse_down_at(LEFT + 55, row_y(0))
        self.t.mouse_up()
        self.t.mouse_down_at(LEFT + 55, row_y(0))
        self.t.mouse_to(LEFT + 110, row_y(0))
        self.t.mouse_up()
        # The picture of a 13 is a symbol, no punctuation: part of the word, as in any Qt text field.
        self.assertEqual(self.copied(lambda: self.t.key("ctrl+c")), "bravissimo gamma" + CR)
        self.t.drag((LEFT, row_y(1)), (LEFT, row_y(3)))
        self.assertEqual(self.copied(lambda: self.t.key("ctrl+c")), "one" + CR + "\ntwo" + CR + "\n")

    def test_a_middle_click_pastes_what_was_selected(self):
        self.fill(b"alpha bravissimo gamma\r\n")
        self.t.double_click(LEFT + 55, row_y(0))
        wait_for(lambda: self.t.primary_selection() == "bravissimo", what="the word offered as the selection")
        self.t.middle_click(LEFT, row_y(1))
        self.assertEqual(self.lines(), ["alpha bravissimo gamma" + CR, "bravissimo"])

    def test_a_drag_resting_below_the_view_keeps_scrolling_and_selecting(self):
        self.fill(b"".join(b"line %03d\r\n" % i for i in range(100)))
        self.t.key("ctrl+Home")  # the view has the focus from reading it
        self.t.mouse_down_at(LEFT, row_y(0))
        self.t.mouse_to(LEFT, VIEW[1] + VIEW[3] + 30)
        try:
            wait_for(lambda: self.copied(lambda: self.t.key("ctrl+c")).count("\n") > 2 * VIEW[3] // ROW,
                     what="a selection two pages long")
        finally:
            self.t.mouse_up()
        self.assertTrue(self.copied(lambda: self.t.key("ctrl+c")).startswith("line 000" + CR + "\nline 001"))

    def test_context_menu_cuts_copies_pastes_deletes_and_selects_all(self):
        self.fill(b"menu text\r\n")
        self.t.click(LEFT, row_y(0))
        self.t.key("shift+End")
        menu = (LEFT + 20, row_y(0))
        self.assertEqual(self.copied(lambda: self.choose_from_menu(*menu, "k")), "menu text" + CR)  # Kopieren
        self.assertEqual(self.copied(lambda: self.choose_from_menu(*menu, "a")), "menu text" + CR)  # Ausschneiden
        self.t.click(LEFT, row_y(1))
        self.choose_from_menu(LEFT + 20, row_y(1), "udiaeresis")  # Einfügen
        self.assertEqual(self.lines(), ["", "menu text" + CR])
        self.choose_from_menu(LEFT + 20, row_y(1), "w")  # Alles auswählen
        self.choose_from_menu(LEFT + 20, row_y(1), "l")  # Löschen
        self.t.type("#")
        self.assertEqual(self.view_text(), "#")
        self.choose_from_menu(LEFT + 20, row_y(0), "r")  # Rückgängig: the typing
        self.choose_from_menu(LEFT + 20, row_y(0), "r")  # and the deletion
        self.assertEqual(self.lines(), ["", "menu text" + CR])
        self.choose_from_menu(LEFT + 20, row_y(0), "h")  # Wiederherstellen
        self.t.key("ctrl+End")
        self.t.type("#")
        self.assertEqual(self.view_text(), "#")

    def test_undo_and_redo_with_the_keyboard(self):
        self.fill(b"first\r\n")
        self.t.click(LEFT, row_y(1))
        self.t.type("abc def")
        self.t.key("Return")
        self.t.type("gh")
        self.t.key("ctrl+z")
        self.assertEqual(self.lines(), ["first" + CR, "abc def", ""])
        self.t.key("ctrl+z", "ctrl+z")
        self.assertEqual(self.lines(), ["first" + CR, ""])
        self.t.key("ctrl+shift+z")
        self.assertEqual(self.lines(), ["first" + CR, "abc def"])
        self.t.key("ctrl+y")
        self.assertEqual(self.lines(), ["first" + CR, "abc def", ""])

    def test_received_text_ends_the_history_of_its_line(self):
        self.fill(b"first\r\n")
        self.t.click(LEFT, row_y(1))
        self.t.type("typed")
        self.t.board.write(b"+")
        self.wait_for_text("first" + CR + "\ntyped+")
        self.t.key("ctrl+End", "ctrl+z")
        self.t.type("!")
        self.assertEqual(self.lines(), ["first" + CR, "typed+!"])

    def test_a_selection_dragged_elsewhere_moves_and_with_ctrl_copies(self):
        self.fill(b"alpha bravissimo gamma\r\n")
        self.t.double_click(LEFT + 55, row_y(0))
        time.sleep(1)  # past the time in which a third click selects the line
        self.t.drag((LEFT + 55, row_y(0)), (LEFT + 10, row_y(1)))
        self.assertEqual(self.lines(), ["alpha  gamma" + CR, "bravissimo"])
        self.t.key("ctrl+z")
        self.assertEqual(self.lines(), ["alpha bravissimo gamma" + CR, ""])
        # With Ctrl held at the drop the text is copied.
        self.t.double_click(LEFT + 55, row_y(0))
        time.sleep(1)
        self.t.x("xdotool", "keydown", "ctrl")
        try:
            self.t.drag((LEFT + 55, row_y(0)), (LEFT + 10, row_y(1)))
        finally:
            self.t.x("xdotool", "keyup", "ctrl")
        self.assertEqual(self.lines(), ["alpha bravissimo gamma" + CR, "bravissimo"])

    def test_triple_click_selects_the_line(self):
        self.fill(b"one two\r\nthree\r\n")
        self.t.x("xdotool", "mousemove", "--window", self.t.window, str(LEFT + 10), str(row_y(0)),
                 "click", "--repeat", "3", "--delay", "60", "1")
        self.assertEqual(self.copied(lambda: self.t.key("ctrl+c")), "one two" + CR + "\n")

    def test_tab_moves_the_focus_on_rather_than_into_the_text(self):
        self.fill(b"kept\r\n")
        self.t.click(RIGHT, row_y(0))
        self.t.key("Tab")
        self.t.type("zz")
        self.t.key("shift+Tab")
        self.t.type("w")
        self.assertEqual(self.lines(), ["kept" + CR + "w", ""])

    def test_dead_keys_compose_with_a_german_keyboard(self):
        self.fill(b"x\r\n")
        self.t.click(RIGHT, row_y(0))
        self.t.keyboard_layout("de")
        try:
            self.t.key("dead_circumflex", "e", "dead_acute", "a", "adiaeresis")
        finally:
            self.t.keyboard_layout("us")
        self.assertEqual(self.lines(), ["x" + CR + "\u00ea\u00e1\u00e4", ""])

    def marked_line(self, mark):
        self.t.click(LEFT, row_y(0))
        self.t.type(mark)
        return next(i for i, line in enumerate(self.lines()) if line.startswith(mark))

    def test_wheel_and_scroll_bar_scroll_the_view(self):
        self.fill(b"".join(b"line %03d\r\n" % i for i in range(100)))
        # The newest line is in sight: the top row is some way before it.
        newest_top = self.marked_line("A")
        self.assertGreater(newest_top, 100 - VIEW[3] // ROW - 3)
        self.t.wheel(LEFT + 100, row_y(5), up=True, notches=5)
        wheeled = self.marked_line("B")
        self.assertLess(wheeled, newest_top - 5)
        # A click in the scroll bar's trough above its handle: a page up.
        self.t.click(SCROLL_BAR_X, VIEW[1] + 20)
        paged = self.marked_line("C")
        self.assertLess(paged, wheeled - 5)
        self.t.wheel(LEFT + 100, row_y(5), up=False, notches=3)
        self.assertGreater(self.marked_line("D"), paged)

    def test_a_tick_puts_the_caret_after_the_newest_character(self):
        self.fill(b"abc\r\ndef")
        self.t.click(LEFT, row_y(0))
        before = self.t.picture(*VIEW)
        self.t.board.write(b"g")
        wait_for(lambda: self.t.picture(*VIEW) != before, what="the received g drawn")
        self.t.type("Y")
        self.assertEqual(self.lines(), ["abc" + CR, "defgY"])

    def test_deleted_lines_swallow_received_characters_until_clear(self):
        self.fill(b"a\r\nb\r\nc")
        self.t.click(LEFT, row_y(0))
        self.t.key("ctrl+a", "Delete")
        self.t.board.write(b"xyz\r")
        # The current line (2) is gone: characters vanish, 13 still adds a line.
        self.wait_for_text("\n", what="the added empty line")
        self.t.board.write(b"more\r")
        self.wait_for_text("\n\n", what="the second added line")
        self.t.click(*CLEAR)
        self.t.board.write(b"q")
        self.wait_for_text("q")

    def test_a_long_paste_into_the_current_line_is_kept_whole(self):
        self.fill(b"AB")
        pasted = "y" * 5000
        self.put_on_clipboard(pasted)
        self.t.click(LEFT, row_y(0))
        self.t.key("ctrl+End", "ctrl+v")
        self.wait_for_text("AB" + pasted, what="the pasted line")
        # The next byte ends the line, longer than 64 characters, after it.
        self.t.board.write(b"CD")
        self.wait_for_text("AB" + pasted + "C\nD")

    def test_control_codes_copy_as_their_pictures(self):
        self.t.click(*CLEAR)
        self.t.board.write(bytes([1, 27, 127, 129, 65]))
        self.wait_for_text("\u2401\u241b\u2421\u0081A")


class InputMethodTest(unittest.TestCase):
    """Typing through an input method: an IBus daemon of the test's own, on a
    private session bus, with the test's engine."""

    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory(prefix="telmur-ibus-")
        cls.processes = []
        try:
            bus = cls.started(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE)
            env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().decode().strip(),
                       HOME=cls.home.name, XDG_CONFIG_HOME=os.path.join(cls.home.name, "config"),
                       DISPLAY=":0")  # names the daemon's address file only
            cls.started(["ibus-daemon", "--single", "--panel=disable", "--emoji-extension=disable",
                         "--config=disable", "--cache=none"], env=env)
            folder = os.path.join(env["XDG_CONFIG_HOME"], "ibus", "bus")
            address_file = wait_for(lambda: os.path.isdir(folder) and os.listdir(folder) and
                                    os.path.join(folder, os.listdir(folder)[0]), what="the IBus daemon")
            address = wait_for(lambda: cls.address_in(address_file), what="its address")
            engine = cls.started(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                   "input_method_engine.py")],
                                 env=dict(env, IBUS_ADDRESS=address), stdout=subprocess.PIPE)
            assert engine.stdout.readline().strip() == b"ready"
            cls.t = TerminalUnderX(PROGRAM)
            cls.t.start_and_open(QT_IM_MODULE="ibus", IBUS_ADDRESS_FILE=address_file,
                                 DBUS_SESSION_BUS_ADDRESS=env["DBUS_SESSION_BUS_ADDRESS"])
        except Exception:
            cls.tearDownClass()
            raise

    @staticmethod
    def address_in(address_file):
        with open(address_file) as lines:
            return next((line.strip().split("=", 1)[1] for line in lines if line.startswith("IBUS_ADDRESS=")), None)

    @classmethod
    def started(cls, command, **options):
        process = subprocess.Popen(command, stderr=subprocess.DEVNULL, **options)
        cls.processes.append(process)
        return process

    @classmethod
    def tearDownClass(cls):
        if hasattr(cls, "t"):
            cls.t.stop()
        for process in reversed(cls.processes):
            process.terminate()
            process.wait(timeout=10)
            if process.stdout:
                process.stdout.close()
        cls.home.cleanup()

    def test_composed_text_is_shown_then_typed_where_the_caret_is(self):
        t = self.t
        t.board.write(b"x\r\n")
        bottom = (RIGHT, VIEW[1] + VIEW[3] - 8)
        wait_for(lambda: t.copy_all_of(*bottom) == "x" + CR + "\n", what="the board's text")
        t.click(RIGHT, row_y(0))
        before = t.picture(*VIEW)
        t.key("a", "a")
        wait_for(lambda: t.picture(*VIEW) != before, what="the composed text shown")
        t.key("space")
        t.type("b")
        wait_for(lambda: t.copy_all_of(*bottom) == "x" + CR + "\u0391\u0391b\n", what="the composed text typed")
        self.assertIsNone(t.terminal.poll(), t.output())


class HiDpiTest(unittest.TestCase):
    """At twice the scale the rows are twice as far apart, and a click still
    lands on the character under the pointer."""

    @classmethod
    def setUpClass(cls):
        cls.t = TerminalUnderX(PROGRAM, screen="2048x1200x24", size=(2 * 763, 2 * 493))
        cls.t.start_and_open(scale=2, QT_SCALE_FACTOR="2")

    @classmethod
    def tearDownClass(cls):
        cls.t.stop()

    def test_a_click_at_twice_the_scale_places_the_caret(self):
        t = self.t
        t.board.write(b"first\r\nsecond\r\nthird")
        bottom = (2 * RIGHT, 2 * (VIEW[1] + VIEW[3] - 8))
        wait_for(lambda: t.copy_all_of(*bottom).endswith("third"), what="the board's text")
        t.click(2 * RIGHT, 2 * row_y(1))
        t.type("X")
        self.assertEqual(t.copy_all_of(*bottom), "first" + CR + "\nsecond" + CR + "X\nthird")
        self.assertIsNone(t.terminal.poll(), t.output())


class ScreenReaderTest(unittest.TestCase):
    """What a screen reader reads of the view through the accessibility bus."""

    @classmethod
    def setUpClass(cls):
        cls.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = cls.bus.stdout.readline().decode().strip()
        cls.t = TerminalUnderX(PROGRAM)
        cls.launcher = None
        try:
            cls.t.start_and_open(DBUS_SESSION_BUS_ADDRESS=address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            cls.reader_env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, DISPLAY=cls.t.env["DISPLAY"])
            cls.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                            env=cls.reader_env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.t.stop()
        for process in (cls.launcher, cls.bus):
            if process:
                process.terminate()
                process.wait(timeout=10)
        cls.bus.stdout.close()

    def read(self, mark):
        # The interpreter that has the bus's Python bindings: this one, or Debian's.
        try:
            import pyatspi  # noqa: F401
            python = sys.executable
        except ImportError:
            python = "/usr/bin/python3"
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_accessible_text.py")
        done = subprocess.run([python, script, mark], env=self.reader_env, capture_output=True, timeout=30)
        return json.loads(done.stdout or b"null")

    def test_the_view_reads_as_an_editable_multi_line_text_with_its_caret(self):
        t = self.t
        t.board.write(b"spoken one\r\ntwo")
        read = wait_for(lambda: self.read("spoken"), timeout=20, what="the view on the accessibility bus")
        self.assertEqual(read["text"], "spoken one" + CR + "\ntwo")
        self.assertEqual(read["count"], len(read["text"]))
        self.assertEqual(read["caret"], len(read["text"]))  # the newest written place
        self.assertTrue(read["editable"] and read["multi_line"])
        t.click(LEFT, row_y(0))
        wait_for(lambda: self.read("spoken")["caret"] == 0, what="the caret read after a click")


if __name__ == "__main__":
    unittest.main(verbosity=2)
