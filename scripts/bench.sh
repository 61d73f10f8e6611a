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
"$here/build-release/bench_remote_flood"
