#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the built terminal under a virtual X display, with a window manager
and a pseudo-terminal as COM2, opens it, sends a text file with a pause of
20 ms after each byte and 200 ms after each line end, the board answering
each line, and writes a PNG of the screen during the send:
scripts/screenshot_file_send.py [output.png]"""

import os
import re
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from terminal_under_x import TerminalUnderX, wait_for  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "file-send.png"
program = os.environ.get("TELMUR_PROGRAM", os.path.join(os.path.dirname(__file__), "..", "build", "telmur-terminal"))
t = TerminalUnderX(program, window_manager=True, screen="1600x1000x24")
try:
    t.start_and_open()
    lines = [f"S1{n:02X}00{n * 16:04X}4142434445464748\r\n".encode() for n in range(40)]
    path = os.path.join(t.dir, "programm.hex")
    with open(path, "wb") as f:
        f.write(b"".join(lines))

    def board():  # acknowledges each line, as a board's loader does
        try:
            for line in lines:
                if len(t.board.read(len(line), timeout=60)) < len(line):
                    return
                t.board.write(b"OK\r\n")
        except (OSError, TypeError):  # the board unplugged at the end
            pass
    answering = threading.Thread(target=board, daemon=True)
    answering.start()

    t.right_click(224, 250)
    wait_for(lambda: len(t.visible_windows()) > 1, what="the context menu")
    t.key("d")
    wait_for(lambda: len(t.visible_windows()) > 1, what="the file dialog")
    t.type(path)
    t.key("Return")
    wait_for(lambda: any(t.x("xdotool", "getwindowname", w).strip() == "Datei senden"
                         for w in t.visible_windows() if w != t.window), what="the question")
    t.key("ctrl+a")
    t.type("20")
    t.key("Tab", "ctrl+a")
    t.type("200")
    t.key("Return")

    def progress_at(percent):
        for window in t.visible_windows():
            found = re.match(r"(\d+) % – ", t.x("xdotool", "getwindowname", window, check=False))
            if found and int(found.group(1)) >= percent:
                return True
        return False
    wait_for(lambda: progress_at(30), timeout=60, what="the send under way")
    subprocess.run(["import", "-window", "root", out], env=t.env, check=True)
    print("wrote", out)
finally:
    t.stop()
