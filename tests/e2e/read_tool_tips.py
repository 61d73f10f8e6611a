# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the tool tips of the COM selector and of the status under Open as a
screen reader does, through the accessibility bus, from the program with the
given process id: prints them as JSON [selector's, status's], or null while
that program is not on the bus. A process of its own for each look, so that
no cached description stands in for the program's current one.
read_tool_tips.py PID"""

import json
import sys

import pyatspi

from accessible_tree import find_all, program_on_bus


def tool_tips(pid):
    app = program_on_bus(pyatspi.Registry, pid)
    if app is None:
        return None
    com = [n.description for n in find_all(app, "combo box") if n.name == "COM"]
    status = [n.description for n in find_all(app, "label")
              if n.name.endswith("geöffnet") or n.name == "COM Error"]
    return com + status if len(com) == 1 and len(status) == 1 else None


print(json.dumps(tool_tips(int(sys.argv[1]))))
