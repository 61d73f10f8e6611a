#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ file the tree tracks laid out as .clang-format says; names the
# files that differ and how to mend them.
set -euo pipefail
cd "$1"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
differ=()
for f in "${files[@]}"; do
  clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf 'not laid out as .clang-format says: %s\n' "${differ[@]}"
  echo "mend with: clang-format -i ${differ[*]}"
  exit 1
fi
echo "${#files[@]} files laid out as .clang-format says"
