#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the built terminal under a virtual X display with a pseudo-terminal
as COM2, opens it, lets the board send every byte value 0 to 255, and writes a
PNG of the window: scripts/screenshot_received.py [--hex] [output.png]
With --hex the decimal view is switched to "Hexadezimal" from its context menu
first."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from terminal_under_x import TerminalUnderX, wait_for  # noqa: E402

args = sys.argv[1:]
hexadecimal = "--hex" in args
args = [a for a in args if a != "--hex"]
out = args[0] if args else "received.png"
program = os.environ.get("TELMUR_PROGRAM", os.path.join(os.path.dirname(__file__), "..", "build", "telmur-terminal"))
t = TerminalUnderX(program)
try:
    t.start_and_open()
    if hexadecimal:
        t.right_click(540, 30)
        wait_for(lambda: len(t.visible_windows()) > 1, what="the context menu")
        t.key("h")
        wait_for(lambda: len(t.visible_windows()) == 1, what="the menu closed")
    t.board.write(bytes(range(256)))
    last = "FE FF " if hexadecimal else "254 255 "
    wait_for(lambda: last in t.copy_all_of(540, 30), what="all 256 bytes shown")
    view = (344, 8, 401, 65)

    def settled():
        """The view's picture once two looks in a row agree."""
        previous = [None]

        def same_again():
            now = t.picture(*view)
            same, previous[0] = now == previous[0], now
            return same and now

        return wait_for(same_again, what="the view drawn")

    selected = settled()
    time.sleep(1)  # past the double-click interval, so this click selects no number
    t.click(540, 30)  # a click in the view ends the selection the copy made
    wait_for(lambda: t.picture(*view) != selected, what="the selection gone")
    settled()
    subprocess.run(["import", "-window", t.window, out], env=t.env, check=True)
    print("wrote", out)
finally:
    t.stop()
