# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the texts of the dialogs and message boxes that the program with
the given process id shows, as a screen reader does, through the
accessibility bus: prints them as JSON {window title: [label texts]}, or
null while that program is not on the bus. A process of its own for each
look, so that no cached text stands in for the current one.
read_dialog_texts.py PID"""

import json
import sys

import pyatspi

from accessible_tree import find_all, program_on_bus


def dialog_texts(pid):
    app = program_on_bus(pyatspi.Registry, pid)
    if app is None:
        return None
    return {window.name: [label.name for label in find_all(window, "label")]
            for window in app if window.getRoleName() in ("dialog", "alert")}


print(json.dumps(dialog_texts(int(sys.argv[1]))))
