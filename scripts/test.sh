#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test through ctest; then
# builds again in build-sanitize/ under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the suite there.
#   TELMUR_JOBS=N       build and test jobs at once (every core by default)
#   TELMUR_SANITIZE=0   the normal suite only; TELMUR_SANITIZE=1 the sanitized one only
# Exits with 1 when either suite fails, after running both.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
which=${TELMUR_SANITIZE:-both}
"$here/scripts/setup.sh"

suite() {  # suite DIR [ctest options]
  (cd "$here/$1" && ctest --output-on-failure --timeout 600 -j"${TELMUR_JOBS:-$(nproc)}" "${@:2}")
}

status=0
if [ "$which" != 1 ]; then
  echo "== the suite, in build/"
  "$here/scripts/build.sh" build
  suite build || status=1
fi
if [ "$which" != 0 ]; then
  echo "== the suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/"
  "$here/scripts/build.sh" build-sanitize -DTELMUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  # Left out, as the normal run already covers them: the fuzz targets carry
  # both sanitizers in every build; the Windows library under Wine is
  # cross-built without them (mingw-w64 has none); the package ships the
  # normal build.
  suite build-sanitize -E '^(fuzz_.*|library_cases_wine|trmcom_dll_exports|install_and_package)$' || status=1
fi
exit "$status"
