#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang in their own folder, or runs one:
#   tests/fuzz/fuzz.sh build DIR
#   tests/fuzz/fuzz.sh run DIR TARGET [libFuzzer options...]
# A run starts from the seed corpus kept beside this script; what it finds
# new goes to a scratch folder, so the kept corpus never changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=$1 dir=$2
shift 2
case $what in
build)
  cmake -S "$here" -B "$dir" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  cmake --build "$dir" -j"${TELMUR_JOBS:-$(nproc)}" >/dev/null
  ;;
run)
  target=$1
  shift
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir "$scratch/corpus"
  "$dir/$target" -artifact_prefix="$scratch/" "$@" "$scratch/corpus" "$here/corpus/$target"
  if ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* >/dev/null 2>&1; then
    echo "$target: a finding, kept in $dir/findings"
    mkdir -p "$dir/findings"
    cp "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* "$dir/findings/" 2>/dev/null || true
    exit 1
  fi
  ;;
*)
  echo "usage: $0 build DIR | run DIR TARGET [options]" >&2
  exit 2
  ;;
esac
