#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built terminal under a virtual X display and writes a PNG of the
# screen: scripts/screenshot.sh [output.png] [build dir]
# Extra environment (QT_SCALE_FACTOR=2, TELMUR_COM2=...) passes through;
# SCREEN=2048x1536x24 sets the virtual screen, TELMUR_PROGRAM another program.
set -euo pipefail
out=${1:-screenshot.png}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${TELMUR_PROGRAM:-"$here/$build/telmur-terminal"}
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

# An X server of its own, on the lowest display free at that moment (Xvfb
# takes it by its lock file, so scripts and suites running at once each get
# one); it goes when this script ends, however it ends.
tmp=$(mktemp -d)
xvfb="" terminal=""
trap 'kill $terminal $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1024x768x24}" -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(cat "$tmp/display")"

DISPLAY=$display TELMUR_COM2=${TELMUR_COM2:-loop://} "$program" &
terminal=$!
window=$(DISPLAY=$display timeout 20 xdotool search --sync --name "TELMUR - TERMINAL" | head -1)
sleep 0.5
DISPLAY=$display import -window root "$out"
# WINDOW_ONLY=1 cuts the picture down to the terminal's window.
if [ "${WINDOW_ONLY:-0}" = 1 ]; then
  eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
  convert "$out" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
fi
echo "wrote $out"
