#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test through ctest.
# With TELMUR_SANITIZE=1 it builds and tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
if [ "${TELMUR_SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  "$here/scripts/build.sh" "$dir" -DTELMUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
  dir=build
  "$here/scripts/build.sh" "$dir"
fi
cd "$here/$dir"
ctest --output-on-failure --timeout 600 -j"$(nproc)"
