# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program ended by a signal (a logout, systemctl, kill, Ctrl+C in
the shell that started it) ends as closing its window does: exit status 0,
the port released for the next program, the log complete."""

import array
import errno
import fcntl
import os
import signal
import unittest

from terminal_under_x import TerminalUnderX, wait_for

PROGRAM = os.environ.get("TELMUR_PROGRAM", "build/telmur-terminal")
OPEN = (60, 228)
MEMO_TEXT_IN = (540, 230)
TIOCGEXCL = 0x80045440
NOBODY = 65534


def error_of_a_plain_open(path):
    """0 when another user's program opens path, else the errno. Root passes
    the exclusive mark, so as root the attempt is made as nobody."""
    if os.geteuid() != 0:
        try:
            os.close(os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK))
            return 0
        except OSError as e:
            return e.errno
    os.chown(path, NOBODY, -1)
    child = os.fork()
    if child == 0:
        try:
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)
            os.close(os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK))
            os._exit(0)
        except OSError as e:
            os._exit(e.errno or 255)
        finally:
            os._exit(255)
    _, status = os.waitpid(child, 0)
    return os.waitstatus_to_exitcode(status)


def marked_exclusive(path):
    """Only root can still open a marked device and ask."""
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        flag = array.array("i", [0])
        fcntl.ioctl(fd, TIOCGEXCL, flag)
        return bool(flag[0])
    finally:
        os.close(fd)


class SignalTest(unittest.TestCase):
    def setUp(self):
        self.t = TerminalUnderX(PROGRAM)
        self.log = os.path.join(self.t.dir, "received.log")
        try:
            self.t.start(["--log", self.log])
        except Exception:
            self.t.stop()
            raise

    def tearDown(self):
        self.t.stop()

    def test_a_signal_ends_the_terminal_as_closing_its_window_does(self):
        device = os.path.realpath(self.t.board.link)
        for number, name in [(signal.SIGTERM, "SIGTERM"), (signal.SIGINT, "SIGINT"), (signal.SIGHUP, "SIGHUP")]:
            with self.subTest(name):
                if self.t.terminal.poll() is not None:
                    os.unlink(self.log)
                    self.t.launch(["--log", self.log])
                self.t.click(*OPEN)
                sent = f"before {name}".encode()
                self.t.board.write(sent)
                wait_for(lambda: sent.decode().lower() in self.t.copy_all_of(*MEMO_TEXT_IN).lower(),
                         what="the bytes in the text view: the port open")
                self.t.terminal.send_signal(number)
                self.t.terminal.wait(timeout=10)
                self.assertEqual(self.t.terminal.returncode, 0, self.t.output())
                self.assertEqual(error_of_a_plain_open(device), 0,
                                 f"after {name} another program cannot open the port: "
                                 + errno.errorcode.get(error_of_a_plain_open(device), "?"))
                if os.geteuid() == 0:
                    self.assertFalse(marked_exclusive(device), f"still marked exclusive after {name}")
                with open(self.log, "rb") as f:
                    self.assertEqual(f.read(), sent)


if __name__ == "__main__":
    unittest.main(verbosity=2)
