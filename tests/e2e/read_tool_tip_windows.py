# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the tool tips the program with the given process id shows at the
moment, as a screen reader does, through the accessibility bus: prints
their texts as a JSON list, or null while that program is not on the bus.
A process of its own for each look, so that no cached text stands in for
the current one.
read_tool_tip_windows.py PID"""

import json
import sys

import pyatspi

from accessible_tree import program_on_bus


def shown_tool_tips(pid):
    app = program_on_bus(pyatspi.Registry, pid)
    if app is None:
        return None
    return [window.name for window in app
            if window.getRoleName() == "tool tip"
            and window.getState().contains(pyatspi.STATE_SHOWING)]


print(json.dumps(shown_tool_tips(int(sys.argv[1]))))
