#!/bin/sh
# Fuzzes the collection and settings commands for the given number of
# seconds (default 30, at most 60). Builds with clang into build-fuzz at the
# top of the tree; exits non-zero on a crash or a sanitizer report.
set -eu
secs=${1:-30}
[ "$secs" -le 60 ] || secs=60
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root/host/fuzz" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null
mkdir -p "$out/corpus"
cd "$out"
# The fuzzer's progress goes to a log; its end (final stats, or the crash
# report) is printed either way.
status=0
./fuzz_commands -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus \
  >fuzz.log 2>&1 || status=$?
tail -n 40 fuzz.log
exit $status
