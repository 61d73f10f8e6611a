#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds this tree and a baseline (by default main before the compact receive
# store, 80782da) optimised, runs the same benchmarks on both in turn, in a
# virtual X display, and prints one table of the figures side by side.
#
#   scripts/bench.sh                          the whole run, about ten minutes
#   TELMUR_BENCH_BASELINE=<commit> scripts/bench.sh
#   TELMUR_BENCH_STEADY=<seconds> scripts/bench.sh   (the 115200-baud run; 60 by default)
#   TELMUR_BENCH_RATES=<seconds> scripts/bench.sh    (each steady line rate; 10 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
baseline=${TELMUR_BENCH_BASELINE:-80782da}
steady=${TELMUR_BENCH_STEADY:-60}
rates=${TELMUR_BENCH_RATES:-10}
"$here/scripts/setup.sh"

echo "building this tree in build-release/ ..." >&2
"$here/scripts/build.sh" build-release -DCMAKE_BUILD_TYPE=Release >&2

# The baseline's own sources from a git worktree, with this tree's
# benchmarks, so that both run the same measurements.
base="$here/build-baseline"
echo "building $baseline in build-baseline/ ..." >&2
if [ ! -e "$base/src/.git" ]; then
  mkdir -p "$base"
  git -C "$here" worktree add --detach "$base/src" "$baseline" >&2
fi
git -C "$base/src" checkout --detach --force -q "$baseline"
rm -rf "$base/src/bench"
cp -r "$here/bench" "$base/src/bench"
# The in-memory library the feed runs on answers the baseline's own
# declarations, so it stays the baseline's.
git -C "$base/src" checkout -q "$baseline" -- bench/feed_trmcom.cpp 2>/dev/null || true
cmake -S "$base/src" -B "$base/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$base/build" -j"${TELMUR_JOBS:-$(nproc)}" --target bench_receive_feed bench_receive_pty bench_key_latency >&2

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# A program that the scheduler moves between cores, or that shares one with
# the X server, measured here up to twice the CPU time per MiB from one run
# to the next. So the X server, this tree's programs and the baseline's each
# get a core of their own, where there are enough.
if [ "$(nproc)" -ge 4 ] && command -v taskset >/dev/null; then
  pin() { taskset -c "$1" "${@:2}"; }
else
  pin() { "${@:2}"; }
fi

# Both views in a real window: an X server of its own, on a free display.
pin 1 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")" QT_QPA_PLATFORM=xcb
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp"

ours="$here/build-release"
theirs="$base/build"
run() {  # run <ours|main> <program> <arguments...>
  local who=$1 dir core
  shift
  if [ "$who" = ours ]; then dir=$ours core=2; else dir=$theirs core=3; fi
  pin "$core" "$dir/$1" "${@:2}" 2>/dev/null | grep '^figure ' >>"$tmp/$who" || echo "  $who: $* failed" >&2
}

echo "running (this tree and $baseline in turn) ..." >&2
for round in 1 2 3; do
  for kind in text random; do
    for who in ours main; do run "$who" bench_receive_pty flood "$kind" 10; done
  done
done
for kind in text random; do
  for who in ours main; do run "$who" bench_receive_pty flood "$kind" 50; done
  for who in ours main; do run "$who" bench_receive_feed "$kind" 50; done
done
for who in ours main; do run "$who" bench_key_latency; done
echo "steady line rates up to 12 Mbaud, $rates s each ..." >&2
for who in ours main; do run "$who" bench_receive_pty rates "$rates"; done
# Sending a file is this tree's alone: the baseline has no block send.
run ours bench_file_send
echo "a steady 115200 baud for $steady s, both at once ..." >&2
run ours bench_receive_pty steady "$steady" &
steadyOurs=$!
run main bench_receive_pty steady "$steady" &
wait "$steadyOurs" $!

python3 - "$tmp/ours" "$tmp/main" "$baseline" <<'EOF'
import statistics, sys

def figures(path):
    got = {}
    for line in open(path):
        _, key, value = line.split()
        got.setdefault(key, []).append(float(value))
    return {key: statistics.median(values) for key, values in got.items()}

ours, main, baseline = figures(sys.argv[1]), figures(sys.argv[2]), sys.argv[3]
rows = [
    ("10 MiB through the pty (median of 3)", None, None, None),
    ("  MiB/s until shown, text", "pty.text.10.rate", "%.1f", ">= 20"),
    ("  MiB/s until shown, random", "pty.random.10.rate", "%.1f", ">= 18"),
    ("  MiB/s while the poll reads (pauses between ticks left out), text", "pty.text.10.pollRate", "%.1f", ""),
    ("  MiB/s while the poll reads (pauses between ticks left out), random", "pty.random.10.pollRate", "%.1f", ""),
    ("  ticks until shown, text / random", ("pty.text.10.ticks", "pty.random.10.ticks"), "%.0f", ""),
    ("  CPU-s per MiB, text", "pty.text.10.cpu", "%.3f", "<= 0.05"),
    ("  CPU-s per MiB, random", "pty.random.10.cpu", "%.3f", "<= 0.05"),
    ("  resident bytes per received byte, text", "pty.text.10.memory", "%.2f", "<= 3"),
    ("  resident bytes per received byte, random", "pty.random.10.memory", "%.2f", "<= 3"),
    ("  of them the lines' times, text / random", ("pty.text.10.timesMemory", "pty.random.10.timesMemory"), "%.4f",
     "<= 0.5"),
    ("  longest unresponsive, ms, text", "pty.text.10.unresponsive", "%.0f", "<= 400"),
    ("  longest unresponsive, ms, random", "pty.random.10.unresponsive", "%.0f", "<= 400"),
    ("  every byte shown (1 = yes), text / random", ("pty.text.10.complete", "pty.random.10.complete"), "%.0f", "1"),
    ("50 MiB through the pty", None, None, None),
    ("  MiB/s until shown, text", "pty.text.50.rate", "%.1f", ""),
    ("  MiB/s until shown, random", "pty.random.50.rate", "%.1f", ""),
    ("  longest unresponsive, ms, text", "pty.text.50.unresponsive", "%.0f", "<= 1000"),
    ("  longest unresponsive, ms, random", "pty.random.50.unresponsive", "%.0f", "<= 1000"),
    ("  resident bytes per received byte, text", "pty.text.50.memory", "%.2f", "<= 3"),
    ("  resident bytes per received byte, random", "pty.random.50.memory", "%.2f", "<= 3"),
    ("50 MiB fed in-process", None, None, None),
    ("  MiB/s, text", "feed.text.rate", "%.1f", ""),
    ("  MiB/s, random", "feed.random.rate", "%.1f", ""),
    ("  CPU-s per MiB, text", "feed.text.cpu", "%.3f", "<= 0.05"),
    ("  CPU-s per MiB, random", "feed.random.cpu", "%.3f", "<= 0.05"),
    ("  ns per byte with 0 MiB shown, text", "feed.text.cost0", "%.0f", ""),
    ("  ns per byte with 50 MiB shown, text", "feed.text.costEnd", "%.0f", ""),
    ("  cost per byte, farthest from 0 MiB (10..50 MiB), %, text", "feed.text.flat", "%+.0f", "within 15"),
    ("  ns per byte with 0 MiB shown, random", "feed.random.cost0", "%.0f", ""),
    ("  ns per byte with 50 MiB shown, random", "feed.random.costEnd", "%.0f", ""),
    ("  cost per byte, farthest from 0 MiB (10..50 MiB), %, random", "feed.random.flat", "%+.0f", "within 15"),
    ("Text at a steady 115200 baud", None, None, None),
    ("  seconds measured", "steady.seconds", "%.0f", ">= 60"),
    ("  CPU %", "steady.cpu", "%.2f", "< 2"),
    ("  resident bytes per received byte", "steady.memory", "%.2f", "<= 3"),
    ("  of them the lines' times", "steady.timesMemory", "%.3f", "<= 0.5"),
    ("Text at a steady line rate, each 100 ms's share at once", None, None, None),
    ("  3 Mbaud: seconds the far end waited for room, in all", "rate.3000000.waited", "%.2f", ""),
    ("  3 Mbaud: the latest share, ms", "rate.3000000.latest", "%.0f", "< 100"),
    ("  3 Mbaud: CPU %", "rate.3000000.cpu", "%.2f", "<= 5"),
    ("  12 Mbaud: seconds the far end waited for room, in all", "rate.12000000.waited", "%.2f", ""),
    ("  12 Mbaud: the latest share, ms", "rate.12000000.latest", "%.0f", "< 100"),
    ("  12 Mbaud: CPU %", "rate.12000000.cpu", "%.2f", ""),
    ("  highest rate kept up with, baud", "rate.keptUp", "%.0f", ">= 12000000"),
    ("Sending a file, 16 MiB (before: byte by byte, 4 MiB / 1 MiB)", None, None, None),
    ("  MiB/s through the pty, before / after", ("send.pty.before.rate", "send.pty.after.rate"), "%.2f", ">= 10"),
    ("  CPU-s per MiB through the pty, before / after", ("send.pty.before.cpu", "send.pty.after.cpu"), "%.3f",
     "<= 0.05"),
    ("  MiB/s through ser2net, RFC 2217, before / after", ("send.rfc2217.before.rate", "send.rfc2217.after.rate"),
     "%.2f", ">= 5"),
    ("  CPU-s per MiB, RFC 2217, before / after", ("send.rfc2217.before.cpu", "send.rfc2217.after.cpu"), "%.3f",
     "<= 0.05"),
    ("  MiB/s through ser2net, raw TCP, before / after", ("send.socket.before.rate", "send.socket.after.rate"),
     "%.2f", ">= 5"),
    ("  CPU-s per MiB, raw TCP, before / after", ("send.socket.before.cpu", "send.socket.after.cpu"), "%.3f",
     "<= 0.05"),
    ("  every byte arrived (1 = yes), pty / RFC 2217 / raw",
     ("send.pty.after.intact", "send.rfc2217.after.intact", "send.socket.after.intact"), "%.0f", "1"),
    ("Key press to byte at the far end", None, None, None),
    ("  median, us", "key.median", "%.0f", ""),
    ("  99th percentile, us", "key.p99", "%.0f", ""),
]

def shown(got, key, form):
    keys = key if isinstance(key, tuple) else (key,)
    return " / ".join(form % got[k] if k in got else "-" for k in keys)

width = max(len(label) for label, *_ in rows)
print("%-*s %14s %14s %12s" % (width, "", "this tree", baseline, "target"))
for label, key, form, target in rows:
    if key is None:
        print(label)
    else:
        print("%-*s %14s %14s %12s" % (width, label, shown(ours, key, form), shown(main, key, form), target))
EOF

echo
echo "Watching for adapters (this tree):"
umockdev-wrapper /usr/bin/python3 "$here/bench/bench_port_watch.py" "$ours/telmur-terminal" "$ours/libtrmcom.so"

echo
echo "Remote ports through ser2net over loopback (this tree):"
"$ours/bench_remote_flood"
