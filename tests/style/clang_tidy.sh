#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's, the window's and the library's sources clean of the checks in
# .clang-tidy, as the build compiles them: clang_tidy.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
cd "$source_dir"
mapfile -t files < <(git ls-files 'app/*.cpp' 'ui/*.cpp' 'trmcom/*.cpp' |
  while read -r f; do grep -q "\"file\": \"$source_dir/$f\"" "$build_dir/compile_commands.json" && echo "$f"; done)
jobs=${TELMUR_JOBS:-$(nproc)}
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 4 clang-tidy -p "$build_dir" --quiet 2>/dev/null > "$build_dir/clang_tidy.out" || true
if grep -q 'warning:\|error:' "$build_dir/clang_tidy.out"; then
  cat "$build_dir/clang_tidy.out"
  exit 1
fi
echo "${#files[@]} files clean of the checks in .clang-tidy"
