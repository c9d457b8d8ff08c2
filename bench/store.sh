#!/bin/sh
# The store's benchmarks on five busy years: builds the command runner and
# the replay tool, makes (once a day) the five-busy-years database, then runs
# bench/NAME.bench.ts under Vitest on a copy of it (the checkout benchmark
# replays its commands on a second copy).
#   bench/store.sh checkout      (KAVELO_BENCH_CHECKOUTS=n to change the 10 checkouts)
#   bench/store.sh refresh
set -eu
name=${1:?which benchmark: checkout or refresh}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake --build "$build" --target command-runner collections_bench >/dev/null

# The replay tool is compiled with the very flags and libraries of the
# database benchmark, which links the same host library and dataset.
flags="$build/bench/CMakeFiles/collections_bench.dir/flags.make"
link="$build/bench/CMakeFiles/collections_bench.dir/link.txt"
tool="$build/bench/checkout_host"
if [ ! -x "$tool" ] || [ "$root/bench/checkout_host.cpp" -nt "$tool" ] || [ "$build/host/libkavelo_host.a" -nt "$tool" ] ||
   [ "$build/bench/libkavelo_bench_dataset.a" -nt "$tool" ]; then
  value() { sed -n "s/^$1 = //p" "$flags"; }
  eval "c++ $(value CXX_DEFINES) $(value CXX_INCLUDES) $(value CXX_FLAGS) -c '$root/bench/checkout_host.cpp' -o '$tool.o'"
  (cd "$build/bench" && eval "$(sed "s#CMakeFiles/collections_bench.dir/collections_bench.cpp.o#'$tool.o'#; s#-o collections_bench#-o '$tool'#" "$link")")
fi

# Made again when the one there ends before yesterday.
pristine="$build/bench/checkout-dataset"
"$tool" generate "$pristine"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$pristine" "$work/run"
cp -r "$pristine" "$work/replay"

cd "$root/ui"
KAVELO_COMMAND_RUNNER="$root/bench/dataset-runner.sh" \
KAVELO_BENCH_RUNNER="$build/command-runner" \
KAVELO_BENCH_DB_DIR="$work/run" \
KAVELO_BENCH_HOST="$tool" \
KAVELO_BENCH_REPLAY_DIR="$work/replay" \
KAVELO_BENCH_LOG="$work/commands.jsonl" \
KAVELO_BENCH_TEST="bench/$name.bench.ts" \
  npx vitest run --config "$root/bench/store.vitest.config.mts"
