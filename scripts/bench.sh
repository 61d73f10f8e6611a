#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks; each prints its figures.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" build-release -DCMAKE_BUILD_TYPE=Release
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$here/build-release/bench_receive_feed"
"$here/build-release/bench_receive_pty"
"$here/build-release/bench_key_latency"
umockdev-wrapper /usr/bin/python3 "$here/bench/bench_port_watch.py" "$here/build-release/telmur-terminal" \
  "$here/build-release/libtrmcom.so"
"$here/build-release/bench_remote_flood"
