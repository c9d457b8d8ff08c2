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
mkdir -p "$out/corpus" "$out/seeds"
cd "$out"
# Seeds: a row, a list of rows and a batch nested 100000 levels deep, and a
# batch of each kind of step. Byte 0 picks the command (its place in the fuzz
# target's table, looked up by name so that a command added there moves no
# seed), byte 1 the collection, and NUL bytes end the fields.
place() {
  n=$(grep -o '^    {"[a-z_]*"' "$root/host/fuzz/fuzz_commands.cpp" | tr -d ' {"' | grep -nx "$1" | cut -d: -f1)
  printf '\\%03o' "$((n - 1))"
}
deep() { head -c 100000 /dev/zero | tr '\0' "$1"; }
seed() { { printf "$2"; deep '['; deep ']'; printf "$3"; } >"seeds/$1"; }
seed insert_row_deep "$(place insert_row)"'\000{"id":"d","name":' '}'
seed update_row_deep "$(place update_row)"'\000walk_in\000{"name":' '}'
seed bulk_insert_deep "$(place bulk_insert)"'\000[{"name":' '}]'
seed write_batch_deep "$(place write_batch)"'\000[{"op":"insert","collection":"customers","row":{"name":' '}}]'
printf "$(place write_batch)"'\000[{"op":"insert","collection":"customers","row":{"id":"b","name":"n","created_at":"x"}},%s' \
  '{"op":"update","collection":"customers","id":"b","changes":{"phone":"1"}},{"op":"delete","collection":"customers","id":"b"}]' \
  >seeds/write_batch
# The fuzzer's progress goes to a log; its end (final stats, or the crash
# report) is printed either way.
status=0
./fuzz_commands -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus seeds \
  >fuzz.log 2>&1 || status=$?
tail -n 40 fuzz.log
exit $status
