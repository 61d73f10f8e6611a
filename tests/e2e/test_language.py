# SPDX-License-Identifier: GPL-3.0-or-later
"""The window in a German user's language, through the built program under
X: the context menus of the four memos, the tool tips of their file
entries, the COM selector's tool tip, a failure's status tool tip and Qt's
file dialog, read as a screen reader reads them over AT-SPI, carry no
English word of the program's own texts. Those words are the English sources of the German catalogue, less the
words both languages share. Under C.UTF-8 the same menus read in English,
which shows that the reading sees what the window shows.

A popup menu is no child of the application on the bus; each is read from
the event that tells a screen reader it shows. Run it inside its own session
bus: dbus-run-session -- python3 test_language.py"""

import fcntl
import json
import os
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

from terminal_under_x import TerminalUnderX, wait_for
from test_desktop import PrivateAccessibility

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "..", "translations", "telmur-terminal_de.ts")
READ_TOOL_TIPS = os.path.join(HERE, "read_tool_tips.py")
GERMAN = dict(LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8", LANGUAGE=None)
ENGLISH = dict(LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE=None)
OPEN = (60, 228)
# Where each memo takes a right click, and the entry of its own its menu
# holds in German besides the editing ones.
MEMOS = {"MemoBinOut": ((172, 90), "Zahlen aus Datei senden…"),
         "MemoTextOut": ((224, 250), "Datei senden…"),
         "MemoBinIn": ((540, 30), "Hexadezimal"),
         "MemoTextIn": ((540, 230), "Speichern unter…")}
SENDING_MEMOS = ("MemoBinOut", "MemoTextOut")


def words(text):
    """The words of a text, in lower case; paths, placeholders and the
    marks of access keys are no language's."""
    kept = " ".join(token for token in text.split() if "/" not in token)
    kept = re.sub(r"%\d+", " ", kept).replace("&", "")
    return {word.lower() for word in re.findall(r"[^\W\d_]{2,}", kept)}


# The window's captions are the same in every language.
CAPTIONS = "TELMUR TERMINAL COM Baud Parity Bits Stop Puffer Open Close DTR RTS TXD CTS DSR RI DCD Monitor Start RESET"
# Qt's own words that the menus show beside the entries: their keys.
QT_KEY_NAMES = {"ctrl", "shift"}


def english_words():
    catalogue = ElementTree.parse(CATALOGUE)
    sources, translations = set(), set()
    for message in catalogue.iter("message"):
        sources |= words(message.findtext("source") or "")
        translations |= words(message.findtext("translation") or "")
    return (sources | QT_KEY_NAMES) - translations - words(CAPTIONS)


ENGLISH_WORDS = english_words()


def assert_no_english(test, *texts):
    found = {text: sorted(words(text) & ENGLISH_WORDS) for text in texts}
    test.assertFalse({text: english for text, english in found.items() if english}, "English words")


class Menus:
    """The entries of each popup menu the program shows, heard as a screen
    reader hears that it shows."""

    def __init__(self, pyatspi):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.shown = []
        self.registry = pyatspi.Registry
        self.registry.registerEventListener(self.heard, "object:state-changed:showing")

    def close(self):
        self.registry.deregisterEventListener(self.heard, "object:state-changed:showing")

    def heard(self, event):
        try:
            if event.detail1 and event.source.getRoleName() == "popup menu":
                self.shown.append([entry.name for entry in event.source if entry.getRoleName() != "separator"])
        except Exception:  # a menu gone before its entries were read
            pass

    def next_one(self, before):
        def heard_it():
            self.context.iteration(False)
            return len(self.shown) > before and self.shown[before]
        return wait_for(heard_it, timeout=30, what="a menu shown on the accessibility bus")


def shown_tool_tip(app):
    """The text of the tool tip on screen, a window of the program's own on the bus."""
    for window in app:
        if window is not None and window.getRoleName() == "tool tip" and window.name:
            return window.name
    return None


# What a dialog says in its own words; its lists show the files and folders.
DIALOG_ROLES = ("label", "push button", "check box", "combo box", "table column header")


def dialog_texts(app, title):
    """The texts of the program's dialog with that title, or None while it is not on the bus."""
    from accessible_tree import find_all
    for window in app:
        if window is not None and window.getRoleName() == "dialog" and window.name == title:
            return [node.name for role in DIALOG_ROLES for node in find_all(window, role) if node.name]
    return None


def tool_tips(terminal, failed=False):
    """The COM selector's tool tip and the status's, once it says why when Open failed."""
    def read():
        done = subprocess.run([sys.executable, READ_TOOL_TIPS, str(terminal.terminal.pid)], capture_output=True,
                              text=True, timeout=30)
        tips = json.loads(done.stdout or "null")
        return tips if tips and (tips[1] or not failed) else None
    return wait_for(read, timeout=60, what="the tool tips on the accessibility bus")


def window_texts(locale, pyatspi):
    """Under a locale: each memo's menu entries, the tool tip of the file
    entry of each sending memo, the COM selector's tool tip and the texts of
    the file dialog that "Speichern unter…" opens."""
    from accessible_tree import program_on_bus
    menus = Menus(pyatspi)
    t = TerminalUnderX(PROGRAM)
    try:
        t.start(**locale)
        app = wait_for(lambda: program_on_bus(pyatspi.Registry, t.terminal.pid), timeout=30,
                       what="the program on the accessibility bus")
        texts = {"menus": {}, "entry tips": {}, "COM": tool_tips(t)[0]}
        for memo, (at, _) in MEMOS.items():
            t.right_click(*at)
            texts["menus"][memo] = menus.next_one(len(texts["menus"]))
            if memo in SENDING_MEMOS:  # the file's entry comes last; its tool tip shows on hovering
                menu = wait_for(lambda: [w for w in t.visible_windows() if w != t.window], what="the menu")[0]
                geometry = dict(line.split("=") for line in
                                t.x("xdotool", "getwindowgeometry", "--shell", menu).split())
                t.x("xdotool", "mousemove", "--window", menu, str(int(geometry["WIDTH"]) // 2),
                    str(int(geometry["HEIGHT"]) - 10))
                wait_for(lambda: len(t.visible_windows()) > 2, what="the entry's tool tip beside the menu")
                texts["entry tips"][memo] = wait_for(lambda: shown_tool_tip(app), timeout=30,
                                                     what="the entry's tool tip on the accessibility bus")
            t.key("Escape")
            wait_for(lambda: t.visible_windows() == [t.window], what="the menu closed")
        t.right_click(*MEMOS["MemoTextIn"][0])
        menus.next_one(len(MEMOS))
        t.key("Up", "Up", "Return")  # Speichern unter…, the last entry but one
        texts["file dialog"] = wait_for(lambda: dialog_texts(app, "Speichern unter…"), timeout=60,
                                        what="the file dialog on the accessibility bus")
        t.key("Escape")
        return texts
    finally:
        menus.close()
        t.stop()


def failure_of_open(pyatspi, case):
    """The device COM2 names and the status's tool tip after Open failed on
    it: a device that is not there ("missing"), or the board while another
    program holds it ("busy")."""
    t = TerminalUnderX(PROGRAM)
    held = None
    try:
        device = os.path.join(t.dir, "ttyUSB9") if case == "missing" else t.board.link
        if case == "busy":
            held = os.open(os.path.realpath(t.board.link), os.O_RDWR | os.O_NOCTTY)
            fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
        t.start(device=device, **GERMAN)
        t.click(*OPEN)
        return device, tool_tips(t, failed=True)[1]
    finally:
        if held is not None:
            os.close(held)
        t.stop()


accessibility = PrivateAccessibility()
setUpModule = accessibility.start
tearDownModule = accessibility.stop


class EnglishWordsTest(unittest.TestCase):
    def test_the_list_holds_the_sources_words_but_none_both_languages_use(self):
        self.assertLessEqual({"undo", "cut", "copy", "paste", "delete", "select", "file", "send", "numbers", "ctrl"},
                             ENGLISH_WORDS)
        self.assertFalse({"bytes", "com", "telmur", "pause", "open", "close", "start"} & ENGLISH_WORDS)


class GermanWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import pyatspi  # once the bus is there
        cls.texts = window_texts(GERMAN, pyatspi)

    def test_each_memo_s_menu_holds_its_entries_in_german(self):
        for memo, (_, own) in MEMOS.items():
            entries = [entry.split("\t")[0] for entry in self.texts["menus"][memo]]
            self.assertIn(own, entries, memo)
            self.assertIn("Kopieren", entries, memo)

    def test_qt_s_file_dialog_speaks_german(self):
        self.assertIn("Dateiname:", self.texts["file dialog"])
        assert_no_english(self, *self.texts["file dialog"])

    def test_the_menus_and_their_tool_tips_carry_no_english(self):
        self.assertEqual(set(self.texts["entry tips"]), set(SENDING_MEMOS))
        assert_no_english(self, *("\n".join(entries) for entries in self.texts["menus"].values()),
                          *self.texts["entry tips"].values())

    # The COM selector's tool tip is the library's word on the number, in
    # the library's English until the window words it.
    def test_the_com_selector_s_tool_tip_carries_no_english(self):
        assert_no_english(self, self.texts["COM"])


class EnglishWindowTest(unittest.TestCase):
    """The same reading under C.UTF-8: the program's own texts in English."""

    @classmethod
    def setUpClass(cls):
        import pyatspi
        cls.texts = window_texts(ENGLISH, pyatspi)

    def test_the_menus_carry_the_english_sources(self):
        for memo, entries in self.texts["menus"].items():
            self.assertIn("Copy\tCtrl+C", entries, memo)
            self.assertTrue(words("\n".join(entries)) & ENGLISH_WORDS, entries)
        for memo, tip in self.texts["entry tips"].items():
            self.assertTrue(words(tip) & ENGLISH_WORDS, tip)
        self.assertIn("File name:", self.texts["file dialog"])
        self.assertTrue(words("\n".join(self.texts["file dialog"])) & ENGLISH_WORDS, self.texts["file dialog"])


class GermanFailureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import pyatspi
        cls.failures = {case: failure_of_open(pyatspi, case) for case in ("missing", "busy")}

    def test_the_status_tool_tip_names_the_device(self):
        for device, tip in self.failures.values():
            self.assertIn(device, tip)

    # The failure's reason is the library's prose, in English until the
    # window words the library's outcomes.
    def test_the_status_tool_tip_carries_no_english(self):
        assert_no_english(self, *(tip for _, tip in self.failures.values()))


if __name__ == "__main__":
    unittest.main(verbosity=2)
