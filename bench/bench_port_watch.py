#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Watching for adapters: what one look costs the library, how long after
udev announces a plugged adapter the library lists it, and the CPU the
idle window spends over half a minute while it watches (it looks once a
second). Under umockdev-wrapper: bench_port_watch.py PROGRAM LIBRARY"""

import ctypes
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "umockdev"))
from adapters import Bench, adapter  # noqa: E402

PROGRAM, LIBRARY = sys.argv[1], sys.argv[2]

WATCHER = """
import ctypes, sys, time
library = ctypes.CDLL(sys.argv[1])
seen = library.PORTCHANGES()
start = time.perf_counter()
for _ in range(10000):
    library.PORTCHANGES()
print((time.perf_counter() - start) / 10000 * 1e6, flush=True)
while True:
    if library.PORTCHANGES() != seen:
        print(time.monotonic(), flush=True)
        seen = library.PORTCHANGES()
    time.sleep(0.0005)
"""


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


bench = Bench()
env = dict(os.environ, UMOCKDEV_DIR=bench.testbed.get_root_dir(), XDG_CONFIG_HOME=tempfile.mkdtemp())
env.pop("TELMUR_COM2", None)

watcher = subprocess.Popen([sys.executable, "-c", WATCHER, LIBRARY], env=env, stdout=subprocess.PIPE, text=True)
print(f"one look for changes: {float(watcher.stdout.readline()):.1f} µs (10000 looks, nothing changed)")
delays = []
for i in range(10):
    description = adapter(f"ttyUSB{i}", f"1-{i + 1}", f"S{i:05d}")
    plugged = time.monotonic()
    bench.plug(description)
    delays.append((float(watcher.stdout.readline()) - plugged) * 1000)
watcher.kill()
delays.sort()
print(f"plug to listed by the library: median {delays[len(delays) // 2]:.1f} ms, worst {delays[-1]:.1f} ms "
      f"({len(delays)} plugs; the window looks once a second, so it shows it within a second more)")

window = subprocess.Popen([PROGRAM], env=dict(env, QT_QPA_PLATFORM="offscreen"),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(3)  # started and settled
before, started = cpu_seconds(window.pid), time.monotonic()
time.sleep(30)
used, elapsed = cpu_seconds(window.pid) - before, time.monotonic() - started
window.kill()
print(f"idle window watching {len(delays)} adapters: {used * 1000:.0f} ms CPU in {elapsed:.0f} s "
      f"({used / elapsed * 100:.3f} %; the clock counts in {1000 / os.sysconf('SC_CLK_TCK'):.0f} ms steps)")
