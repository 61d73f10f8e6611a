#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the six parsers of untrusted input (the Telnet/RFC 2217 client,
# the mode string, the port number a person types, the COM numbers'
# configuration file, a file of numbers to send, what a person types into
# a view's find field), RUNS runs each (10
# million unless told), side by side, and prints for each the runs, the
# time, the edges libFuzzer covered and whether it found anything; then,
# with llvm-cov-14, the share of each parser's lines that the corpus reaches.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-10000000}
dir=$here/build-fuzz
targets=(fuzz_telnet_com_port fuzz_mode_string fuzz_number_reader fuzz_ports_text fuzz_numbers_file fuzz_find_query)
"$here/tests/fuzz/fuzz.sh" build "$dir"
rm -f "$dir"/*.rc "$dir"/findings/*
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t" "$dir/findings"
  ( set +e
    "$dir/$t" -runs="$runs" -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" \
      "$dir/corpus/$t" "$here/tests/fuzz/corpus/$t" >"$dir/$t.log" 2>&1
    echo $? >"$dir/$t.rc" ) &
done
wait
status=0
for t in "${targets[@]}"; do
  rc=$(cat "$dir/$t.rc")
  done_line=$(grep -E '^Done [0-9]+ runs' "$dir/$t.log" || echo "did not finish")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$dir/$t.log" | tail -1)
  findings=$(find "$dir/findings" -name "$t-*" | wc -l)
  echo "$t: $done_line; $cov; exit $rc; findings: $findings"
  [ "$rc" = 0 ] && [ "$findings" = 0 ] || status=1
done

if command -v llvm-cov-14 >/dev/null && command -v llvm-profdata-14 >/dev/null; then
  cmake -S "$here/tests/fuzz" -B "$dir-coverage" -DCMAKE_CXX_COMPILER=clang++-14 -DTELMUR_FUZZ_COVERAGE=ON >/dev/null
  cmake --build "$dir-coverage" -j"${TELMUR_JOBS:-$(nproc)}" >/dev/null
  declare -A parser=([fuzz_telnet_com_port]=trmcom/remote/telnet_com_port.cpp
                     [fuzz_mode_string]=trmcom/line_settings.cpp
                     [fuzz_number_reader]=ui/input/number_reader.cpp
                     [fuzz_ports_text]=trmcom/catalogue/ports_text.cpp
                     [fuzz_numbers_file]=ui/input/numbers_file.cpp
                     [fuzz_find_query]=ui/input/find_query.cpp)
  for t in "${targets[@]}"; do
    LLVM_PROFILE_FILE="$dir-coverage/$t.profraw" "$dir-coverage/$t" -runs=0 \
      "$dir/corpus/$t" "$here/tests/fuzz/corpus/$t" >/dev/null 2>&1
    llvm-profdata-14 merge -o "$dir-coverage/$t.profdata" "$dir-coverage/$t.profraw"
    echo "$t, corpus of $(find "$dir/corpus/$t" -type f | wc -l) inputs, coverage of ${parser[$t]}:"
    llvm-cov-14 report "$dir-coverage/$t" -instr-profile="$dir-coverage/$t.profdata" \
      "$here/${parser[$t]}" | tail -n 1 | awk '{print "  regions " $4 ", functions " $7 ", lines " $10 ", branches " $13}'
  done
fi
exit $status
