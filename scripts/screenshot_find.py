#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the built terminal under a virtual X display with a pseudo-terminal
as COM2, lets the board send a few lines, and writes a PNG of the window with
the find field open over each receive view, a match found in it:
scripts/screenshot_find.py [text.png] [decimal.png]"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from terminal_under_x import TerminalUnderX, wait_for  # noqa: E402

text_out = sys.argv[1] if len(sys.argv) > 1 else "find-text.png"
decimal_out = sys.argv[2] if len(sys.argv) > 2 else "find-decimal.png"
program = os.environ.get("TELMUR_PROGRAM", os.path.join(os.path.dirname(__file__), "..", "build", "telmur-terminal"))
TEXT_VIEW = (344, 80, 401, 313)
DECIMAL_VIEW = (344, 8, 401, 65)
t = TerminalUnderX(program)


def settled(area):
    """The area's picture once two looks in a row agree."""
    previous = [None]

    def same_again():
        now = t.picture(*area)
        same, previous[0] = now == previous[0], now
        return same and now

    return wait_for(same_again, what="the view drawn")


def find_in(view, text, out):
    before = settled(view)
    t.click(view[0] + 100, view[1] + 8)
    t.key("ctrl+f")
    t.type(text)
    t.key("Return")
    wait_for(lambda: t.picture(*view) != before, what="the match shown")
    settled(view)
    subprocess.run(["import", "-window", t.window, out], env=t.env, check=True)
    print("wrote", out)
    t.key("Escape")


try:
    t.start_and_open(LC_ALL="de_DE.UTF-8", LANGUAGE="")
    lines = [b"TELMUR Monitor V5.2\r\n", b"Speicher: 32 KByte\r\n", b"Messwert 113 10\r\n",
             b"Messwert 13 10\r\n", b"> ok\r\n"] * 3
    t.board.write(b"".join(lines))
    wait_for(lambda: "> ok" in t.copy_all_of(500, 200).split("\n")[-2] if t.copy_all_of(500, 200) else False,
             what="the lines shown")
    find_in(TEXT_VIEW, "speicher", text_out)
    find_in(DECIMAL_VIEW, "13 10", decimal_out)
finally:
    t.stop()
