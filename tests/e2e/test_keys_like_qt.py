# SPDX-License-Identifier: GPL-3.0-or-later
"""The text receive view beside a plain QPlainTextEdit under X: the same text
pasted into both, the same keys and clicks through a real keyboard and mouse,
and what each then holds, where its caret stands and what it has selected,
read over AT-SPI. Prints the table of both results, key by key (and writes it
as Markdown to the file KEYS_TABLE names, if set). Run it inside its own
session bus: dbus-run-session -- python3 test_keys_like_qt.py"""

import os
import subprocess
import time
import unittest

import left_behind
from accessible_tree import find_all, program_on_bus
from terminal_under_x import TerminalUnderX, wait_for
from test_desktop import PrivateAccessibility

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
REFERENCE = os.environ.get("TELMUR_REFERENCE", "build/plain_text_reference")
CLEAR = (264, 360)        # "Alle Memos löschen", in the terminal's window
DECIMAL_ROW_0 = (353, 15)  # on the first number of the decimal view

# An emoji (two UTF-16 units), a letter with a combining accent, words with
# punctuation between them, a backslash, blanks at a line's start.
TEXT = "a\U0001F600b e\u0301t\\x\nfoo, bar.baz qux!\n  end (x) y\nlast"
LONG_TEXT = "\n".join(f"line {i:02d}" for i in range(60))
# Where the view does more than a plain QPlainTextEdit under X, on purpose.
INTENDED = {
    "ctrl+y": "Ctrl+Y redoes on every desktop; Qt takes it only where the desktop's Redo keys include it",
    "ctrl+Up": "Ctrl+Up and Ctrl+Down scroll a row, as in Qt Creator or Kate; a plain QPlainTextEdit ignores them",
    "ctrl+Down": "Ctrl+Up and Ctrl+Down scroll a row, as in Qt Creator or Kate; a plain QPlainTextEdit ignores them",
}

# Where it differs and is yet to follow Qt.
NOT_YET = {}


def intended(keys):
    return next((why for key, why in INTENDED.items() if key in keys.split()), None)


def not_yet(keys):
    return next((why for key, why in NOT_YET.items() if key in keys.split()), None)


def units(text, index=None):
    """How many UTF-16 units text (up to index) has: AT-SPI counts Qt's offsets so."""
    return len(text[:index].encode("utf-16-le")) // 2


def at(text, part, after=False, nth=0):
    """The offset of a part of text (its nth occurrence), or of its end, in UTF-16 units."""
    index = -1
    for _ in range(nth + 1):
        index = text.index(part, index + 1)
    return units(text, index + len(part) if after else index)


def line_of(text, offset):
    return text.encode("utf-16-le")[:2 * max(0, offset)].decode("utf-16-le", "replace").count("\n")


def shown(state, before=None):
    """A state as one line: the caret as ‸, a selection in « », breaks as ⏎;
    a mark between the two halves of a surrogate pair splits it."""
    text, caret, selection, _ = state
    code = text.encode("utf-16-le")
    count = len(code) // 2
    out = []
    i = 0
    while i <= count:
        if selection and i == selection[0]:
            out.append("‸«" if caret == i else "«")
        if selection and i == selection[1]:
            out.append("»‸" if caret == i else "»")
        if not selection and i == caret:
            out.append("‸")
        if i >= count:
            break
        width = 2 if 0xD800 <= int.from_bytes(code[2 * i:2 * i + 2], "little") < 0xDC00 else 1
        if width == 2 and (i + 1 in (caret, *(selection or ()))):
            out.append(f"<{code[2 * i + 1]:02X}{code[2 * i]:02X}>")
            width = 1
        else:
            character = code[2 * i:2 * i + 2 * width].decode("utf-16-le", "replace")
            out.append("⏎" if character == "\n" else character)
        i += width
    return "".join(out)


def scrolled(state, before):
    text, caret, selection, top = state
    line = line_of(text, caret)
    column = caret - sum(units(part) + 1 for part in text.split("\n")[:line])
    selected = f", selected from {selection[0]} to {selection[1]}" if selection else ""
    return f"top line {before[3]}→{top}, caret line {line} col {column}{selected}"


class Field:
    """One of the two text fields as the test reaches it: over AT-SPI for
    what it holds, on the screen for the mouse."""

    def __init__(self, name, node, x):
        self.name = name
        self.node = node
        self.x = x

    def text_interface(self):
        return self.node.queryText()

    def state(self):
        text = self.text_interface()
        content = text.getText(0, -1)
        selection = None
        if text.getNSelections() > 0:
            start, end = text.getSelection(0)
            if start != end:
                selection = (start, end)
        return content, text.caretOffset, selection, self.top_line()

    def top_line(self):
        """The line at the top, as the vertical scroll bar counts them."""
        bars = [bar for bar in find_all(self.node, "scroll bar")
                if bar.queryComponent().getExtents(0)[3] > bar.queryComponent().getExtents(0)[2]]
        return int(bars[0].queryValue().currentValue)

    def settled(self):
        """The state once the keys and clicks sent have been taken: the same
        in two readings a while apart."""
        time.sleep(0.3)
        last = self.state()
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            time.sleep(0.2)
            now = self.state()
            if now == last:
                return now
            last = now
        return last

    def extents(self):
        return self.node.queryComponent().getExtents(0)

    def calibrate(self):
        """Finds where each line's row stands on the screen by clicking down
        the field, left and right in turn (never a double click), and reading
        the caret's line: a QPlainTextEdit tells every character's place as
        if it stood on the first line."""
        left, top, _, _ = self.extents()
        content = self.text_interface().getText(0, -1)
        lines = content.count("\n") + 1
        starts = {}
        caret = None
        for step, y in enumerate(range(top + 2, top + 4 + 16 * lines, 2)):
            self.x("xdotool", "mousemove", str(left + (12 if step % 2 else 28)), str(y), "click", "1")
            before, deadline = caret, time.monotonic() + 0.5
            # Below the last line every click puts the caret at the end.
            while caret == before and time.monotonic() < deadline:
                time.sleep(0.05)
                caret = self.text_interface().caretOffset
            starts.setdefault(line_of(content, caret), y)
        ends = [starts.get(line + 1, starts[line] + 14) for line in range(lines)]
        self.rows = [(starts[line] + ends[line]) // 2 for line in range(lines)]
        time.sleep(0.6)  # past a double click's time

    def point(self, offset, where="middle"):
        """A point on the screen on the character at offset, in the row
        calibrate found for its line: just inside its left edge (where a
        click puts the caret before it), in its left or right half, or in
        its middle."""
        text = self.text_interface()
        x, _, width, height = text.getCharacterExtents(offset, 0)
        if width <= 0 and height <= 0:
            raise AssertionError(f"{self.name}: character {offset} not in sight")
        across = {"left": 1, "left half": width // 4, "middle": width // 2, "right half": (3 * width) // 4}[where]
        return x + across, self.rows[line_of(text.getText(0, -1), offset)]

    def mouse(self, *actions):
        self.x("xdotool", *actions)

    def focus(self):
        left, top, width, height = self.extents()
        self.x("xdotool", "mousemove", str(left + width - 30), str(top + height - 10), "click", "1")
        time.sleep(0.6)  # past a double click's time

    def place(self, caret, selection=None):
        text = self.text_interface()
        if selection:
            text.setSelection(0, *selection)
        else:
            text.setCaretOffset(caret)
        placed = selection[1] if selection else caret
        wait_for(lambda: self.state()[1] == placed, what=f"{self.name}: the caret at {placed}")


class KeysLikeQtTest(unittest.TestCase):
    rows = []

    @classmethod
    def setUpClass(cls):
        cls.accessibility = PrivateAccessibility()
        cls.accessibility.start()
        import pyatspi  # once the bus is there
        cls.t = TerminalUnderX(PROGRAM, screen="1024x1300x24")
        cls.reference = None
        try:
            cls.t.start_and_open()
            cls.reference = left_behind.start([REFERENCE], env=cls.t.env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL)
            registry = pyatspi.Registry
            terminal = wait_for(lambda: program_on_bus(registry, cls.t.terminal.pid), timeout=20,
                                what="the terminal on the AT-SPI bus")
            reference = wait_for(lambda: program_on_bus(registry, cls.reference.pid), timeout=20,
                                 what="the reference on the AT-SPI bus")
            cls.view = Field("view", [n for n in find_all(terminal, "text") if n.name == "Empfangener Text"][0],
                             cls.t.x)
            cls.qt = Field("Qt", [n for n in find_all(reference, "text") if n.name == "Reference"][0], cls.t.x)
            left, top, width, height = [n for n in find_all(reference, "push button")
                                        if n.name == "Clear"][0].queryComponent().getExtents(0)
            cls.reference_clear = (left + width // 2, top + height // 2)
            cls.fill(TEXT)
            for field in (cls.qt, cls.view):
                field.calibrate()
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.reference:
            left_behind.end(cls.reference)
        cls.t.stop()
        cls.accessibility.stop()
        table = cls.table()
        print("\n" + table)
        if os.environ.get("KEYS_TABLE"):
            with open(os.environ["KEYS_TABLE"], "w") as out:
                out.write(table + "\n")

    @classmethod
    def table(cls):
        lines = ["| Keys | Start | QPlainTextEdit | Text receive view | Same |", "|---|---|---|---|---|"]
        for keys, start, qt, view in cls.rows:
            cells = [c.replace("|", "\\|") for c in (keys, start, qt, view)]
            same = ("yes" if qt == view else f"no, on purpose: {intended(keys)}" if intended(keys)
                    else f"**no**, not yet: {not_yet(keys)}" if not_yet(keys) else "**no**")
            lines.append(f"| {cells[0]} | `{cells[1]}` | `{cells[2]}` | `{cells[3]}` | {same} |")
        return "\n".join(lines)

    def setUp(self):
        self.assertIsNone(self.t.terminal.poll(), self.t.output())
        self.first_row = len(self.rows)

    # ---- the same in both fields ----

    @classmethod
    def fill(cls, text):
        """Empties both fields (and their undo histories) and pastes text into each."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), env=cls.t.env,
                       check=True, timeout=10)
        cls.t.click(*CLEAR)
        cls.t.x("xdotool", "mousemove", *map(str, cls.reference_clear), "click", "1")
        for field in (cls.qt, cls.view):
            field.focus()
            cls.t.key("ctrl+v")
            wait_for(lambda: field.state()[0] == text, what=f"{field.name}: the text pasted")

    def compare(self, keys, text, caret=None, selection=None, act=None, steps=None, show=shown):
        """Puts text into both fields, the caret (or a selection) where
        given, does the same in each (act(field), or the keys), and records
        the results; steps records one row each after several acts."""
        self.fill(text)
        steps = steps or [(keys, act or (lambda field: self.t.key(*keys.split())))]
        results = {}
        for field in (self.qt, self.view):
            field.focus()
            if caret is not None:
                field.place(caret, selection)
            before = field.settled()
            results[field.name] = [before]
            for _, step in steps:
                step(field)
                results[field.name].append(field.settled())
        start, view_start = (show(results[name][0], results[name][0]) for name in ("Qt", "view"))
        if view_start != start:
            self.rows.append(("(placing the caret)", start, start, view_start))
        for i, (name, _) in enumerate(steps):
            self.rows.append((name, start, show(results["Qt"][i + 1], results["Qt"][i]),
                              show(results["view"][i + 1], results["view"][i])))
            start = "…"

    def keys(self, keys):
        return keys, lambda field: self.t.key(*keys.split())

    def tearDown(self):
        # Every row measured, then the ones that differ from Qt told at once.
        different = [row for row in self.rows[self.first_row:]
                     if row[2] != row[3] and not intended(row[0]) and not not_yet(row[0])]
        self.assertEqual([], different)

    # ---- characters ----

    def test_01_characters_over_an_emoji_and_an_accent(self):
        self.compare("Right", TEXT, at(TEXT, "\U0001F600"))
        self.compare("Left", TEXT, at(TEXT, "\U0001F600", after=True))
        self.compare("Right", TEXT, at(TEXT, "e\u0301"))
        self.compare("Left", TEXT, at(TEXT, "e\u0301", after=True))
        self.compare("shift+Right shift+Right", TEXT, 0)
        self.compare("shift+Left", TEXT, at(TEXT, "e\u0301", after=True))

    def test_02_backspace_and_delete_over_an_emoji_and_an_accent(self):
        self.compare("BackSpace", TEXT, at(TEXT, "\U0001F600", after=True))
        self.compare("BackSpace BackSpace", TEXT, at(TEXT, "\U0001F600", after=True))
        self.compare("BackSpace", TEXT, at(TEXT, "e\u0301", after=True))
        self.compare("Delete", TEXT, at(TEXT, "\U0001F600"))
        self.compare("Delete", TEXT, at(TEXT, "e\u0301"))
        self.compare("BackSpace", TEXT, at(TEXT, "foo"))  # joins the lines
        self.compare("Delete", TEXT, at(TEXT, "\n"))

    # ---- words ----

    def test_03_ctrl_right_and_left_step_by_words(self):
        right = [self.keys("ctrl+Right") for _ in range(7)]
        self.compare("", TEXT, 0, steps=right)
        self.compare("", TEXT, at(TEXT, "foo"), steps=right)
        left = [self.keys("ctrl+Left") for _ in range(7)]
        self.compare("", TEXT, at(TEXT, "!", after=True), steps=left)
        self.compare("", TEXT, at(TEXT, "x", after=True), steps=left)
        self.compare("ctrl+shift+Right ctrl+shift+Right", TEXT, at(TEXT, "foo"))

    def test_04_ctrl_backspace_and_delete_take_a_word(self):
        self.compare("ctrl+BackSpace", TEXT, at(TEXT, "bar.baz", after=True))
        self.compare("ctrl+BackSpace", TEXT, at(TEXT, "!", after=True))
        self.compare("ctrl+BackSpace", TEXT, at(TEXT, "bar"))
        self.compare("ctrl+BackSpace", TEXT, at(TEXT, "\\x", after=True))
        self.compare("ctrl+Delete", TEXT, at(TEXT, "foo"))
        self.compare("ctrl+Delete", TEXT, at(TEXT, ", bar"))
        self.compare("ctrl+Delete", TEXT, at(TEXT, "b e"))
        self.compare("ctrl+Delete", TEXT, at(TEXT, "end"))

    # ---- lines ----

    def test_05_home_end_and_the_rows(self):
        self.compare("Home", TEXT, at(TEXT, "(x)"))
        self.compare("End", TEXT, at(TEXT, "(x)"))
        self.compare("shift+Home", TEXT, at(TEXT, "(x)"))
        self.compare("shift+End", TEXT, at(TEXT, "(x)"))
        self.compare("ctrl+Home", TEXT, at(TEXT, "(x)"))
        self.compare("ctrl+End", TEXT, at(TEXT, "(x)"))
        self.compare("Down", TEXT, at(TEXT, "bar"))
        self.compare("Up", TEXT, at(TEXT, "bar"))
        self.compare("Up", TEXT, at(TEXT, "x", after=True))  # over the emoji's width
        self.compare("shift+Down", TEXT, at(TEXT, "bar"))
        self.compare("shift+Up", TEXT, at(TEXT, "bar"))
        self.compare("ctrl+a", TEXT, at(TEXT, "bar"))

    # ---- the mouse ----

    def test_06_double_and_triple_clicks(self):
        def clicks(offset, count, where="middle"):
            def act(field):
                x, y = field.point(offset, where)
                field.mouse("mousemove", str(x), str(y), "click", "--repeat", str(count), "--delay", "60", "1")
            return act

        for part, nth in (("a", 1), ("az", 0), ("\U0001F600", 0), ("e\u0301", 0), (",", 0), ("(", 0), (" ", 2),
                          ("\\", 0)):
            name = "double click on " + ("blank" if part == " " else part)
            # In the left half: the view tells a character's width rounded up,
            # Qt rounded down, so a middle of a narrow one may be either side.
            self.compare(name, TEXT, act=clicks(at(TEXT, part, nth=nth), 2, "left half"))
        # Where a word ends at punctuation: which side of its last letter.
        for where in ("left half", "right half"):
            self.compare(f"double click on the {where} of r", TEXT, act=clicks(at(TEXT, "r"), 2, where))
            self.compare(f"double click on the {where} of o before ,", TEXT, act=clicks(at(TEXT, "o,"), 2, where))
        self.compare("triple click on bar", TEXT, act=clicks(at(TEXT, "bar") + 1, 3))

    def test_07_a_selection_dragged_elsewhere(self):
        word = at(TEXT, "qux")

        def drag(field):
            x, y = field.point(word + 1)
            field.mouse("mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "60", "1")
            time.sleep(1)  # past a triple click's time
            to_x, to_y = field.point(at(TEXT, "last"), where="left")
            field.mouse("mousemove", str(x), str(y), "mousedown", "1")
            for step in range(1, 9):
                field.mouse("mousemove", str(x + (to_x - x) * step // 8), str(y + (to_y - y) * step // 8))
                time.sleep(0.05)
            field.mouse("mouseup", "1")

        self.compare("double click on qux, drag it before last", TEXT, act=drag)

    def test_08_a_middle_click_pastes_the_decimal_views_selection(self):
        # The decimal view's numbers are received; the text view shows them too, until emptied.
        self.t.click(*CLEAR)
        self.t.board.write(b"H")
        wait_for(lambda: self.view.state()[0] == "H", what="the received byte")
        target = at(TEXT, "qux")

        def middle_click(field):
            x, y = field.point(target, where="left")
            field.mouse("mousemove", str(x), str(y), "click", "2")

        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=TEXT.encode(), env=self.t.env,
                       check=True, timeout=10)
        self.view.focus()
        self.t.key("ctrl+a", "Delete", "ctrl+v")
        self.t.x("xdotool", "mousemove", *map(str, self.reference_clear), "click", "1")
        self.qt.focus()
        self.t.key("ctrl+v")
        for field in (self.qt, self.view):
            wait_for(lambda: field.state()[0] == TEXT, what=f"{field.name}: the text pasted")
        self.t.x("xdotool", "mousemove", "--window", self.t.window, *map(str, DECIMAL_ROW_0), "click",
                 "--repeat", "2", "--delay", "60", "1")
        wait_for(lambda: self.t.primary_selection() == "72", what="the number offered as the selection")
        results = {}
        for field in (self.qt, self.view):
            middle_click(field)
            results[field.name] = shown(field.settled())
        self.rows.append(("middle click before qux (decimal view's 72 selected)", shown((TEXT, 0, None, 0)),
                          results["Qt"], results["view"]))

    # ---- undo and redo ----

    def test_09_undo_and_redo(self):
        end = len(TEXT)
        typing = ("type ' xy z'", lambda field: self.t.type(" xy z"))
        self.compare("", TEXT, end, steps=[typing, self.keys("ctrl+z"), self.keys("ctrl+shift+z"),
                                                          self.keys("ctrl+z"), self.keys("ctrl+y")])
        self.compare("", TEXT, end, steps=[self.keys("BackSpace BackSpace BackSpace"),
                                                          self.keys("ctrl+z")])
        self.compare("", TEXT, at(TEXT, "bar"), selection=(at(TEXT, "bar"), at(TEXT, "qux")),
                                     steps=[typing, self.keys("ctrl+z")])
        # The paste that put the text in: taken back as one.
        self.compare("", TEXT, end, steps=[self.keys("ctrl+z"), self.keys("ctrl+shift+z")])

    # ---- scrolling ----

    def test_10_ctrl_up_and_down_scroll(self):
        self.compare("", LONG_TEXT, len(LONG_TEXT), show=scrolled,
                                     steps=[self.keys("ctrl+Up ctrl+Up ctrl+Up"), self.keys("ctrl+Down")])
        self.compare("", LONG_TEXT, 0, show=scrolled,
                                     steps=[self.keys("ctrl+Down ctrl+Down ctrl+Down"), self.keys("ctrl+Up")])

    def test_11_page_up_and_down(self):
        self.compare("", LONG_TEXT, at(LONG_TEXT, "line 02") + 3, show=scrolled,
                     steps=[self.keys("Next"), self.keys("Next"), self.keys("Prior"), self.keys("Prior")])
        self.compare("", LONG_TEXT, at(LONG_TEXT, "line 57") + 3, show=scrolled,
                     steps=[self.keys("Next"), self.keys("Prior")])
        self.compare("shift+Next", LONG_TEXT, at(LONG_TEXT, "line 02") + 3, show=scrolled)


if __name__ == "__main__":
    unittest.main(verbosity=2)
