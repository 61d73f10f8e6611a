# SPDX-License-Identifier: GPL-3.0-or-later
"""Tests that fail on purpose, or are ended from outside, leave no X server
and no folder of theirs behind: each runs as a process of its own, marked
by a variable that everything it starts inherits, and afterwards no marked
process may be left and none of the folders it made."""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import uuid

from terminal_under_x import wait_for

HERE = os.path.dirname(os.path.abspath(__file__))

# Each prints "folder PATH" for what it made and "ready" once all is up.
FIXTURE_FAILS = """
import unittest
import test_command_line
from terminal_under_x import virtual_display
class Failing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        print("folder", test_command_line.RUNTIME, flush=True)
        cls.xvfb, _ = virtual_display()
        raise RuntimeError("on purpose")
    def test_never_runs(self):
        pass
unittest.main()
"""

TERMINAL_ENDS_AT_ONCE = """
import unittest
from terminal_under_x import TerminalUnderX
class Failing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.t = TerminalUnderX("/bin/false")
        print("folder", cls.t.dir, flush=True)
        cls.t.start()
    def test_never_runs(self):
        pass
unittest.main()
"""

WAITS = """
import time
import test_command_line
from terminal_under_x import virtual_display
print("folder", test_command_line.RUNTIME, flush=True)
xvfb, _ = virtual_display()
print("ready", flush=True)
time.sleep(120)
"""


def marked(mark):
    """The processes that carry the mark in their environment."""
    found = []
    for environ in glob.glob("/proc/[0-9]*/environ"):
        try:
            with open(environ, "rb") as f:
                if f"TELMUR_CLEANUP_MARK={mark}".encode() in f.read().split(b"\0"):
                    found.append(int(environ.split("/")[2]))
        except OSError:
            pass
    return found


class LeftBehindTest(unittest.TestCase):
    def run_child(self, script, ending=None):
        """Runs script to its end, or until it is ready and then sends it the
        signal ending; gives the folders it named and what it left running."""
        mark = uuid.uuid4().hex
        env = dict(os.environ, TELMUR_CLEANUP_MARK=mark, PYTHONPATH=HERE)
        child = subprocess.Popen([sys.executable, "-c", script], cwd=HERE, env=env, text=True,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        folders = []
        for line in child.stdout:
            word, _, rest = line.rstrip("\n").partition(" ")
            if word == "folder":
                folders.append(rest)
            elif word == "ready" and ending is not None:
                child.send_signal(ending)
        child.stdout.close()
        child.wait(timeout=60)
        self.addCleanup(self.remove, mark, folders)
        try:
            wait_for(lambda: not marked(mark), timeout=10, what="the child's processes to end")
        except AssertionError:
            pass
        return folders, marked(mark)

    @staticmethod
    def remove(mark, folders):
        # What a failing run of this test found left is not left for the next one.
        for pid in marked(mark):
            os.kill(pid, signal.SIGKILL)
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)

    def assert_nothing_left(self, folders, running):
        self.assertTrue(folders, "the child named no folder")
        self.assertEqual(running, [], "processes left running")
        self.assertEqual([f for f in folders if os.path.exists(f)], [], "folders left")

    def test_a_fixture_that_fails_after_its_x_server_started(self):
        self.assert_nothing_left(*self.run_child(FIXTURE_FAILS))

    def test_a_terminal_that_ends_before_its_window_shows(self):
        self.assert_nothing_left(*self.run_child(TERMINAL_ENDS_AT_ONCE))

    def test_ended_by_a_signal_while_it_runs(self):
        for ending in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal.Signals(ending).name):
                self.assert_nothing_left(*self.run_child(WAITS, ending))

    def test_killed_as_ctest_ends_a_test_that_runs_too_long(self):
        # Nothing of the test runs after SIGKILL: its X server ends with it,
        # and the next test to start removes its folders.
        folders, running = self.run_child(WAITS, signal.SIGKILL)
        self.assertEqual(running, [], "processes left running")
        subprocess.run([sys.executable, "-c", "import left_behind"], cwd=HERE, check=True, timeout=30,
                       env=dict(os.environ, PYTHONPATH=HERE))
        self.assert_nothing_left(folders, [])

    def test_folders_of_running_tests_stay(self):
        # Another suite's test, still running, keeps its own.
        mine = tempfile.mkdtemp(prefix=f"telmur-runtime-{os.getpid()}-")
        self.addCleanup(shutil.rmtree, mine, True)
        subprocess.run([sys.executable, "-c", "import left_behind"], cwd=HERE, check=True, timeout=30,
                       env=dict(os.environ, PYTHONPATH=HERE))
        self.assertTrue(os.path.isdir(mine))


if __name__ == "__main__":
    unittest.main(verbosity=2)
