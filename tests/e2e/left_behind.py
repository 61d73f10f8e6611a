# SPDX-License-Identifier: GPL-3.0-or-later
"""What a test starts or makes outside itself (X servers, scratch folders)
goes when the test's process ends, however it ends: a fixture that fails
skips its tearDown, ctest ends a test that runs too long with SIGKILL, a
person with Ctrl+C, a logout with SIGHUP. Several suites may run on one
machine at once, so only what this process made is ever removed, and what
a killed run left is recognised by its creator's process id."""

import atexit
import ctypes
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

_processes = []
_folders = []

# Folders are named <prefix><creator's pid>-<random>.
_PREFIXES = ("telmur-runtime-", "telmur-e2e-", "telmur-config-")


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def _remove_folders_of_ended_runs():
    for prefix in _PREFIXES:
        for folder in glob.glob(os.path.join(tempfile.gettempdir(), prefix + "*")):
            creator = re.match(re.escape(prefix) + r"(\d+)-", os.path.basename(folder))
            try:
                mine = os.stat(folder).st_uid == os.getuid()
            except FileNotFoundError:
                continue
            if creator and mine and not _alive(int(creator.group(1))):
                shutil.rmtree(folder, ignore_errors=True)


def scratch_folder(prefix):
    """A fresh folder in the temporary directory, removed when this process ends."""
    assert prefix in _PREFIXES, prefix
    folder = tempfile.mkdtemp(prefix=f"{prefix}{os.getpid()}-")
    _folders.append(folder)
    return folder


# Looked up here, as the child between fork and exec must not load anything.
_prctl = ctypes.CDLL(None).prctl
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # In the child before exec: a test killed with SIGKILL, where no atexit
    # handler runs, still takes the server with it.
    _prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def start(command, **popen_options):
    """Popen for a server the test needs the whole time (Xvfb): ended when
    this process ends, also when it is killed."""
    process = subprocess.Popen(command, preexec_fn=_die_with_parent, **popen_options)
    _processes.append(process)
    return process


def end(process, grace=5):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


@atexit.register
def _end_everything():
    for process in reversed(_processes):
        end(process)
    for folder in _folders:
        shutil.rmtree(folder, ignore_errors=True)


def _exit_on_signal(number, _frame):
    # SystemExit unwinds through every finally block, then atexit runs.
    sys.exit(128 + number)


for _number in (signal.SIGTERM, signal.SIGHUP):
    if signal.getsignal(_number) is signal.SIG_DFL:
        signal.signal(_number, _exit_on_signal)

_remove_folders_of_ended_runs()
