# SPDX-License-Identifier: GPL-3.0-or-later
"""--log through the real program, receiving on a pseudo-terminal under X."""

import datetime
import os
import re
import select
import string
import subprocess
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


def read_waiting(fd):
    got = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except BlockingIOError:
            return got
        if not chunk:
            return got
        got += chunk


def holds_open(pid, path):
    """Whether the process has path open, as /proc shows its descriptors."""
    folder = f"/proc/{pid}/fd"
    for fd in os.listdir(folder):
        try:
            if os.readlink(os.path.join(folder, fd)) == path:
                return True
        except OSError:
            pass
    return False


# Printable, no line breaks: the text view shows them as sent.
LATER = (string.ascii_uppercase * 200).encode()[:5000]


class LogOptionTest(unittest.TestCase):
    def setUp(self):
        self.t = TerminalUnderX(PROGRAM)

    def tearDown(self):
        self.t.stop()

    def start(self, log, *more, **launch):
        try:
            self.t.start(["--log", log, *more], **launch)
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

    def shown_text(self):
        return "".join(self.t.copy_all_of(*MEMO_TEXT_IN).split())

    def test_a_reader_that_goes_away_stops_the_log_and_the_terminal_runs_on(self):
        for name in ("a FIFO whose reader closes", "/dev/stdout piped into head"):
            with self.subTest(name):
                self.t.stop()
                self.t = TerminalUnderX(PROGRAM)
                if name == "a FIFO whose reader closes":
                    log = os.path.join(self.t.dir, "fifo")
                    os.mkfifo(log)
                    reader = os.open(log, os.O_RDONLY | os.O_NONBLOCK)
                    self.start(log)
                    got = b""
                    def first_arrived():
                        nonlocal got
                        got += read_waiting(reader)
                        return got == b"FIRST"
                    self.t.board.write(b"FIRST")
                    wait_for(first_arrived, what="the first bytes through the FIFO")
                    os.close(reader)
                else:
                    log = "/dev/stdout"
                    head = subprocess.Popen(["head", "-c", "5"], stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE)
                    self.start(log, stdout=head.stdin)
                    head.stdin.close()
                    self.t.board.write(b"FIRST")
                    with head.stdout:
                        self.assertEqual(head.stdout.read(), b"FIRST")
                    head.wait(timeout=10)
                write_all(self.t.board.master, LATER)
                wait_for(lambda: self.t.terminal.poll() is not None
                         or self.shown_text() == "FIRST" + LATER.decode(),
                         what="every byte in the text view")
                self.assertIsNone(self.t.terminal.poll(), self.t.output())
                said = self.t.output()
                self.assertEqual(said.count("telmur-terminal: "), 1, said)
                self.assertIn(f"telmur-terminal: logging stopped: the reader of {log} went away\n", said)

    def test_a_fifo_without_reader_lets_the_window_appear_and_waits_for_its_reader(self):
        fifo = os.path.join(self.t.dir, "fifo")
        os.mkfifo(fifo)
        self.start(fifo)
        self.t.board.write(b"EARLY")
        wait_for(lambda: self.shown_text() == "EARLY", what="the bytes in the text view")
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            wait_for(lambda: holds_open(self.t.terminal.pid, fifo), what="the log opening the FIFO")
            self.t.board.write(b"LATE")
            got = b""
            def late_arrived():
                nonlocal got
                got += read_waiting(reader)
                return len(got) >= 4
            wait_for(late_arrived, what="the bytes through the FIFO")
            self.assertEqual(got, b"LATE")
        finally:
            os.close(reader)
        self.assertNotIn("telmur-terminal: ", self.t.output())

    def test_a_file_moved_during_a_flood_goes_on_in_a_new_file_at_its_path(self):
        log = os.path.join(self.t.dir, "received.log")
        moved = log + ".1"
        self.start(log)
        # As logrotate does it: the file moved away while the flood goes on.
        flood = os.urandom(FLOOD // 4)
        half = len(flood) // 2
        writer = threading.Thread(target=write_all, args=(self.t.board.master, flood[:half]))
        writer.start()
        try:
            wait_for(lambda: size_of(log) >= half // 2, timeout=120, what="a quarter in the log")
            os.rename(log, moved)
        finally:
            writer.join()
        write_all(self.t.board.master, flood[half:])
        wait_for(lambda: size_of(moved) + max(size_of(log), 0) >= len(flood)
                 or self.t.terminal.poll() is not None,
                 timeout=240, what="the whole flood in the two files")
        self.assertIsNone(self.t.terminal.poll(), self.t.output())
        self.assertTrue(os.path.exists(log), "nothing came to the path after the move")
        with open(moved, "rb") as f:
            before = f.read()
        with open(log, "rb") as f:
            after = f.read()
        self.assertTrue(before + after == flood, "the two files together differ from what was sent")
        self.assertNotIn("telmur-terminal: ", self.t.output())

    def test_the_timestamped_log_has_a_line_per_chunk_beside_the_raw_log(self):
        raw = os.path.join(self.t.dir, "raw.log")
        timed = os.path.join(self.t.dir, "timed.log")
        self.start(raw, "--log-timestamps", timed)
        line = re.compile(r"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})  ((?:[0-9A-F]{2} )*[0-9A-F]{2})\n")
        lines = []
        for chunk in (b"HI\r\n", bytes([0, 127, 128, 255])):
            before = datetime.datetime.now()
            before = before.replace(microsecond=before.microsecond // 1000 * 1000)
            self.t.board.write(chunk)
            wait_for(lambda: size_of(timed) > 0 and open(timed, "rb").read().count(b"\n") > len(lines),
                     what="a line in the timestamped log")
            after = datetime.datetime.now()
            with open(timed, "r", encoding="ascii") as f:
                lines = f.readlines()
            found = line.fullmatch(lines[-1])
            self.assertIsNotNone(found, lines[-1])
            self.assertEqual(found.group(2), " ".join(f"{b:02X}" for b in chunk))
            at = datetime.datetime.strptime(found.group(1), "%Y-%m-%d %H:%M:%S.%f")
            # The log's local time, to the millisecond, within the write's moments.
            self.assertTrue(before <= at <= after, f"{at} not within {before}..{after}")
        self.assertEqual(len(lines), 2, lines)
        with open(raw, "rb") as f:
            self.assertEqual(f.read(), b"HI\r\n" + bytes([0, 127, 128, 255]))
        self.assertNotIn("telmur-terminal: ", self.t.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
