#!/bin/sh
# The reads by period on an empty database, five and twenty busy years, in
# one run (see history_bench.cpp). The databases, their histories ending
# yesterday, are made into build/bench/history-datasets, or the folder
# given, once a day.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build" --target history_bench -j4 >/dev/null
exec "$root/build/bench/history_bench" "${1:-$root/build/bench/history-datasets}"
