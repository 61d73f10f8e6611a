#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the built terminal under a virtual X display with a window manager,
once under de_DE.UTF-8 and once under C.UTF-8, and writes for each a PNG of
the window with a failure's status tool tip shown (Open on a device that is
not there), one with the received text's context menu open, and one with
the file dialog that menu's "Speichern unter…" opens:
scripts/screenshot_language.py [folder]  (docs/ unless given)
giving language-de-tooltip.png, language-de-menu.png, language-de-save-as.png
and the same with language-c-."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from terminal_under_x import TerminalUnderX, wait_for  # noqa: E402

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "docs")
program = os.path.abspath(os.environ.get("TELMUR_PROGRAM", os.path.join(os.path.dirname(__file__), "..", "build",
                                                                       "telmur-terminal")))
folder = os.path.abspath(folder)
LOCALES = {"de": "de_DE.UTF-8", "c": "C.UTF-8"}
OPEN = (60, 228)
SUCCESS = (40, 256, 100, 14)
MEMO_TEXT_IN = (540, 230)
MARGIN = 8
start = os.getcwd()


def geometry(t, window):
    """Where a window stands on the screen, and its size (xwininfo's
    absolute place: xdotool's counts a frame's offset twice)."""
    values = {}
    for line in t.x("xwininfo", "-id", window).splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return tuple(int(values[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def others_shown(t, count=1):
    """The terminal's windows in sight besides its main one, once there are count of them."""
    return wait_for(lambda: (lambda shown: len(shown) >= count and shown)(
        [w for w in t.visible_windows() if w != t.window]), timeout=20, what="the window shown beside the terminal's")


def shoot(t, out):
    """The screen cut down to the terminal's windows in sight, its frame and a margin."""
    left, right, top, bottom = t.frame_extents()
    x, y, width, height = geometry(t, t.window)
    boxes = [(x - left, y - top, x + width + right, y + height + bottom)]
    for window in t.visible_windows():
        wx, wy, ww, wh = geometry(t, window)
        boxes.append((wx, wy, wx + ww, wy + wh))
    x0, y0 = max(0, min(b[0] for b in boxes) - MARGIN), max(0, min(b[1] for b in boxes) - MARGIN)
    x1, y1 = max(b[2] for b in boxes) + MARGIN, max(b[3] for b in boxes) + MARGIN
    subprocess.run(["import", "-window", "root", "-crop", f"{x1 - x0}x{y1 - y0}+{x0}+{y0}", "+repage", out],
                   env=t.env, check=True)
    print("wrote", out)


def session(locale):
    t = TerminalUnderX(program, window_manager=True)
    # The file dialog opens in the working folder: an empty one of the run's own.
    documents = os.path.join(t.dir, "Dokumente")
    os.makedirs(documents)
    os.chdir(documents)
    return t, dict(LANG=locale, LC_ALL=locale, LANGUAGE=None)


def failure_tool_tip(locale, out):
    t, env = session(locale)
    try:
        t.start(device=os.path.join(t.dir, "ttyUSB9"), **env)
        closed = t.picture(*SUCCESS)
        t.click(*OPEN)
        wait_for(lambda: t.picture(*SUCCESS) != closed, what="the status after Open")
        t.x("xdotool", "mousemove", "--window", t.window, str(SUCCESS[0] + 30), str(SUCCESS[1] + 7))
        others_shown(t)
        shoot(t, out)
    finally:
        os.chdir(start)
        t.stop()


def menu_and_save_as(locale, menu_out, save_as_out):
    t, env = session(locale)
    try:
        t.start_and_open(**env)
        t.board.write(b"Hallo TELMUR\r\n")
        wait_for(lambda: "Hallo TELMUR" in t.copy_all_of(*MEMO_TEXT_IN), what="the text received")
        t.right_click(*MEMO_TEXT_IN)
        [menu] = others_shown(t)
        x, y, width, height = geometry(t, menu)
        # The pointer on the entry, as a person hovering over it.
        t.x("xdotool", "mousemove", str(x + width // 2), str(y + height * 7 // 16))
        shoot(t, menu_out)
        # The pointer on the last entry, then one up: "Speichern unter…".
        t.x("xdotool", "mousemove", str(x + width // 2), str(y + height - 10))
        t.key("Up", "Return")
        wait_for(lambda: any(t.x("xdotool", "getwindowname", w, check=False).strip() == "Speichern unter…"
                             for w in t.visible_windows() if w != t.window), what="the file dialog")
        t.type("empfangen.txt")
        shoot(t, save_as_out)
        t.key("Escape")
    finally:
        os.chdir(start)
        t.stop()


for short, locale in LOCALES.items():
    failure_tool_tip(locale, os.path.join(folder, f"language-{short}-tooltip.png"))
    menu_and_save_as(locale, os.path.join(folder, f"language-{short}-menu.png"),
                     os.path.join(folder, f"language-{short}-save-as.png"))
