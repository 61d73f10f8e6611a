#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole suite once more as a normal user (nobody, or TELMUR_TEST_USER),
# built from a copy of the source that user owns: what passes as root must
# pass without root's rights. Run as a normal user already, there is nothing
# more to show, and the test is skipped (exit 77).
#   suite_as_normal_user.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
user=${TELMUR_TEST_USER:-nobody}
if [ "$(id -u)" -ne 0 ]; then
  echo "already running as $(id -un), a normal user"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/source" "$scratch/home" "$scratch/runtime"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/source" -xf -
chown -R "$user:" "$scratch"
chmod 755 "$scratch"
chmod 700 "$scratch/runtime"

cd "$scratch"
runuser -u "$user" -- env HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
  XDG_CONFIG_HOME="$scratch/home/.config" TELMUR_JOBS="${TELMUR_JOBS:-}" bash -c '
    set -e
    cmake -S source -B build >/dev/null
    cmake --build build -j"${TELMUR_JOBS:-$(nproc)}" >/dev/null
    cd build
    ctest --output-on-failure --timeout 600 -j"${TELMUR_JOBS:-$(nproc)}"'
