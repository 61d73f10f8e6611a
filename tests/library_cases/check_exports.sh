#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# trmcom.dll exports exactly the functions the header declares, under their
# own undecorated names, and needs no DLL beyond those Windows carries.
#   check_exports.sh OBJDUMP trmcom.dll TRMCOMdec.h
set -euo pipefail
objdump=$1 dll=$2 header=$3
dump=$("$objdump" -p "$dll")
exported=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)
declared=$(sed -n 's/^std::int32_t \([A-Z]*\)(.*/\1/p' "$header" | sort)
echo "exported by $(basename "$dll"):" $exported
if [ "$exported" != "$declared" ]; then
  echo "the header declares:" $declared
  diff <(echo "$declared") <(echo "$exported") || true
  exit 1
fi
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | sort -u)
echo "imports:" $imports
if grep -qiE 'libstdc|libgcc|libwinpthread' <<<"$imports"; then
  echo "the C++ runtime is not linked in"
  exit 1
fi
