# SPDX-License-Identifier: GPL-3.0-or-later
"""What a desktop sees of the running program: the tree a screen reader
reads over AT-SPI, and the window's icon. Run it inside its own session bus:
dbus-run-session -- python3 test_desktop.py"""

import os
import re
import subprocess
import sys
import time
import unittest

import left_behind
from accessible_tree import find_all, listing
from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
OPEN = (60, 228)
SELECTORS = ["COM", "Baud", "Parity", "Bits", "Stop", "Puffer"]
MEMOS = ["Bytes senden", "Text senden", "Empfangene Bytes dezimal", "Empfangener Text"]


def start_accessibility_bus():
    """The AT-SPI bus and registry, switched on as a screen reader would. The
    bus's socket goes in XDG_RUNTIME_DIR, which must be the caller's own: a
    second launcher in the same folder takes the first one's socket."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    set_enabled = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                   "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                   "variant:boolean:true"]
    wait_for(lambda: subprocess.run(set_enabled, capture_output=True).returncode == 0,
             what="the accessibility bus")
    registry = subprocess.Popen(["/usr/libexec/at-spi2-registryd"])
    return [registry, launcher]


class PrivateAccessibility:
    """A module's accessibility bus, in a runtime folder of its own:
    setUpModule = accessibility.start, tearDownModule = accessibility.stop."""

    def start(self):
        runtime = left_behind.scratch_folder("telmur-runtime-")
        os.environ.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime)
        self.bus = start_accessibility_bus()

    def stop(self):
        for process in self.bus:
            process.terminate()
            process.wait()


class DesktopTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        runtime = left_behind.scratch_folder("telmur-runtime-")
        os.environ.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime)
        cls.bus = start_accessibility_bus()
        import pyatspi  # once the bus is there
        cls.pyatspi = pyatspi
        cls.t = TerminalUnderX(PROGRAM)
        cls.log = os.path.join(cls.t.dir, "received.log")
        try:
            cls.t.start(["--log", cls.log])
            cls.app = wait_for(cls.application, timeout=20, what="the program on the AT-SPI bus")
            cls.t.click(*OPEN)
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.t.stop()
        for process in cls.bus:
            process.terminate()
            process.wait()

    @classmethod
    def application(cls):
        desktop = cls.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "telmur-terminal":
                return app
        return None

    def named(self, role):
        return [node.name for node in find_all(self.app, role)]

    def decimal_view(self):
        return [n for n in find_all(self.app, "text") if n.name == "Empfangene Bytes dezimal"][0]

    def test_1_every_selector_and_memo_is_named(self):
        print("\n".join(listing(self.app)), file=sys.stderr)
        self.assertEqual(self.named("combo box"), SELECTORS)
        window = self.app[0]
        self.assertEqual([n.name for n in window if n.getRoleName() == "text"], MEMOS)
        labelled = {n.name: [t.name for r in n.getRelationSet()
                             if r.getRelationType() == self.pyatspi.RELATION_LABELLED_BY
                             for t in (r.getTarget(i) for i in range(r.getNTargets()))]
                    for n in find_all(self.app, "combo box")}
        self.assertEqual(labelled, {name: [name] for name in SELECTORS})

    def test_1_the_window_is_a_frame_that_reads_column_by_column(self):
        window = self.app[0]
        self.assertEqual(window.getRoleName(), "frame")
        # The status text's name is the port's state; it stands between Open and Close.
        names = ["<status>" if n.name.endswith("geöffnet") else n.name for n in window]
        self.assertEqual(names, [
            "COM", "COM", "Baud", "Baud", "Parity", "Parity", "Bits", "Bits", "Stop", "Stop",
            "Puffer", "Puffer", "Open", "<status>", "Close", "DTR", "RTS", "TXD", "CTS", "DSR", "RI", "DCD",
            "127  zum Start ", "des MONITORS", "Bytes senden", "Monitor Start", "TELMUR", "RESET",
            "Text an TELMUR senden", "(Gross- und Kleinbuchstaben)", "Text senden", "Alle Memos löschen",
            "Bytes -->", "von TELMUR", "Empfangene Bytes dezimal",
            "Text  -->", "von TELMUR", "Empfangener Text"])
        self.assertEqual([window[i].getIndexInParent() for i in range(window.childCount)],
                         list(range(window.childCount)))

        def related(node, relation):
            return [r.getTarget(i).name for r in node.getRelationSet() if r.getRelationType() == relation
                    for i in range(r.getNTargets())]
        captions = {n.name: sorted(related(n, self.pyatspi.RELATION_LABELLED_BY))
                    for n in window if n.getRoleName() == "text"}
        self.assertEqual(captions, {"Bytes senden": ["127  zum Start ", "des MONITORS"],
                                    "Text senden": ["(Gross- und Kleinbuchstaben)", "Text an TELMUR senden"],
                                    "Empfangene Bytes dezimal": ["Bytes -->", "von TELMUR"],
                                    "Empfangener Text": ["Text  -->", "von TELMUR"]})
        self.assertEqual(related(window[0], self.pyatspi.RELATION_LABEL_FOR), ["COM"])

    def test_2_the_decimal_view_reads_its_numbers_and_follows_new_ones(self):
        heard = []
        self.pyatspi.Registry.registerEventListener(
            lambda e: heard.append(e.any_data) if e.source.name == "Empfangene Bytes dezimal" else None,
            "object:text-changed:insert")
        self.t.board.write(bytes([72, 73, 13, 10]))
        text = self.decimal_view().queryText()
        wait_for(lambda: text.getText(0, -1) == "72 73 13 10 ", what="the numbers through AT-SPI")
        self.assertEqual(text.characterCount, 12)
        self.t.board.write(bytes([65]))
        from gi.repository import GLib

        def announced():
            GLib.MainContext.default().iteration(False)
            return "65 " in "".join(heard)
        wait_for(announced, what="the new number announced")
        self.assertEqual(text.getText(0, -1), "72 73 13 10 65 ")

    def test_2_the_text_view_follows_received_text(self):
        heard = []
        self.pyatspi.Registry.registerEventListener(
            lambda e: heard.append((e.detail1, e.any_data)) if e.source.name == "Empfangener Text" else None,
            "object:text-changed:insert")
        view = [n for n in find_all(self.app, "text") if n.name == "Empfangener Text"][0].queryText()
        before = view.getText(0, -1)  # what the tests before received
        from gi.repository import GLib

        def heard_all(expected):
            def heard_it():
                GLib.MainContext.default().iteration(False)
                return "".join(text for _, text in heard) == expected
            wait_for(heard_it, what="%r announced" % expected)

        self.t.board.write(b"ok")
        heard_all("ok")
        self.t.board.write(b"\rnext")
        heard_all("ok\u240d\nnext")
        # Each where the text before it ends: a tick may take the bytes in parts.
        at = len(before)
        for offset, text in heard:
            self.assertEqual(offset, at, heard)
            at += len(text)
        self.assertEqual(view.getText(0, -1), before + "ok\u240d\nnext")

    def test_3_the_status_reason_says_where_it_logs(self):
        status = [n for n in find_all(self.app, "label") if n.name.endswith("geöffnet")]
        self.assertEqual(len(status), 1, self.named("label"))
        # In the window's language, German here, as the window words the library's outcome.
        self.assertIn("empfangene Bytes werden in " + self.log + " aufgezeichnet", status[0].description)

    def test_4_the_window_carries_its_icon_in_each_size(self):
        icon = self.t.x("xprop", "-id", self.t.window, "_NET_WM_ICON")
        sizes = re.findall(r"Icon \((\d+ x \d+)\)", icon)
        # Qt hands X11 the sizes up to 48; launchers take the 256 from the theme.
        self.assertEqual(sizes, ["16 x 16", "32 x 32", "48 x 48"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
