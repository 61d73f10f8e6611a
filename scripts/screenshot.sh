#!/usr/bin/env bash
# Starts the built terminal under a virtual X display and writes a PNG of the
# screen: scripts/screenshot.sh [output.png] [build dir]
# Extra environment (QT_SCALE_FACTOR=2, TELMUR_COM2=...) passes through.
set -euo pipefail
out=${1:-screenshot.png}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
program="$here/$build/telmur-terminal"
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $terminal $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display TELMUR_COM2=${TELMUR_COM2:-loop://} "$program" &
terminal=$!
DISPLAY=$display timeout 20 xdotool search --sync --name "TELMUR - TERMINAL" >/dev/null
sleep 0.5
DISPLAY=$display import -window root "$out"
echo "wrote $out"
