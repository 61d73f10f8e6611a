# SPDX-License-Identifier: GPL-3.0-or-later
"""--log through the real program, receiving on a pseudo-terminal under X."""

import os
import select
import threading
import unittest

from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
OPEN = (60, 228)
MEMO_TEXT_IN = (540, 230)
FLOOD = 16 * 1024 * 1024


def write_all(fd, data):
    view = memoryview(data)
    while view:
        select.select([], [fd], [], 1.0)
        try:
            view = view[os.write(fd, view[:65536]):]
        except BlockingIOError:
            pass


def size_of(path):
    return os.path.getsize(path) if os.path.exists(path) else -1


class LogOptionTest(unittest.TestCase):
    def setUp(self):
        self.t = TerminalUnderX(PROGRAM)

    def tearDown(self):
        self.t.stop()

    def start(self, log):
        try:
            self.t.start(["--log", log])
        except Exception:
            self.t.stop()
            raise
        self.t.click(*OPEN)

    def test_a_flood_is_appended_byte_for_byte(self):
        log = os.path.join(self.t.dir, "received.log")
        earlier = b"kept from an earlier run\n"
        with open(log, "wb") as f:
            f.write(earlier)
        self.start(log)
        flood = os.urandom(FLOOD)
        writer = threading.Thread(target=write_all, args=(self.t.board.master, flood))
        writer.start()
        try:
            wait_for(lambda: size_of(log) >= len(earlier) + FLOOD or self.t.terminal.poll() is not None,
                     timeout=240, what="the whole flood in the log")
        finally:
            writer.join()
        self.assertIsNone(self.t.terminal.poll(), self.t.output())
        with open(log, "rb") as f:
            logged = f.read()
        self.assertEqual(len(logged), len(earlier) + FLOOD)
        self.assertTrue(logged == earlier + flood, "the log differs from what was sent")

    def test_a_log_that_cannot_be_opened_is_said_once_and_the_terminal_goes_on(self):
        rows = [("a missing folder", "missing/received.log", "No such file or directory")]
        if os.geteuid() != 0:  # root writes read-only files
            rows.append(("a read-only file", "read-only.log", "Permission denied"))
        for name, relative, cause in rows:
            with self.subTest(name):
                self.t.stop()
                self.t = TerminalUnderX(PROGRAM)
                log = os.path.join(self.t.dir, relative)
                if name == "a read-only file":
                    with open(log, "wb") as f:
                        f.write(b"kept")
                    os.chmod(log, 0o444)
                self.start(log)
                self.t.board.write(b"still here")
                wait_for(lambda: "still here" in self.t.copy_all_of(*MEMO_TEXT_IN).lower(),
                         what="the bytes in the text view")
                said = self.t.output()
                self.assertEqual(said.count("telmur-terminal: "), 1, said)
                self.assertIn(f"telmur-terminal: not logging: cannot open {log} for appending: {cause}\n",
                              said)
                self.assertFalse(os.path.exists(os.path.join(self.t.dir, "missing")))
                if name == "a read-only file":
                    with open(log, "rb") as f:
                        self.assertEqual(f.read(), b"kept")


if __name__ == "__main__":
    unittest.main(verbosity=2)
