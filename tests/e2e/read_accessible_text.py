# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the text receive view as a screen reader does, through the
accessibility bus: prints its text, caret, character count and states as
JSON, or null when no application shows a text holding the given mark.
read_accessible_text.py MARK"""

import json
import sys

import pyatspi


def find_text(node, mark):
    try:
        text = node.queryText()
        content = text.getText(0, -1)
        if mark in content:
            states = node.getState()
            return {"text": content, "caret": text.caretOffset, "count": text.characterCount,
                    "editable": states.contains(pyatspi.STATE_EDITABLE),
                    "multi_line": states.contains(pyatspi.STATE_MULTI_LINE)}
    except Exception:  # no text interface, or a node gone meanwhile
        pass
    for i in range(node.childCount):
        found = find_text(node.getChildAtIndex(i), mark)
        if found:
            return found
    return None


desktop = pyatspi.Registry.getDesktop(0)
found = None
for i in range(desktop.childCount):
    found = find_text(desktop.getChildAtIndex(i), sys.argv[1])
    if found:
        break
print(json.dumps(found))
