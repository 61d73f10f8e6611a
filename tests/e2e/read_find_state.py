# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads, as a screen reader does through the accessibility bus, what the
program with the given process id shows of finding: the labels in sight in
its window (the find bar's count and note among them) and each receive
view's selection as [start, end] offsets, or null. Prints JSON, or null
while the program is not on the bus. A process of its own for each look, so
that no cached text stands in for the current one.
read_find_state.py PID"""

import json
import sys

import pyatspi

from accessible_tree import find_all, program_on_bus

VIEWS = ("Empfangene Bytes dezimal", "Empfangener Text")


def selection_of(node):
    text = node.queryText()
    if text.getNSelections() == 0:
        return None
    return list(text.getSelection(0))


def find_state(pid):
    app = program_on_bus(pyatspi.Registry, pid)
    if app is None:
        return None
    state = {"labels": [], "selections": {}}
    for window in app:
        for label in find_all(window, "label"):
            if label.getState().contains(pyatspi.STATE_SHOWING):
                state["labels"].append(label.name)

        def walk(node):
            if node is None:
                return
            if node.name in VIEWS:
                state["selections"][node.name] = selection_of(node)
                return
            for child in node:
                walk(child)
        walk(window)
    return state


print(json.dumps(find_state(int(sys.argv[1]))))
