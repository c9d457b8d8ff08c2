#!/bin/sh
# What the kept totals cost the writes on five busy years, in one run (see
# kept_writes_bench.cpp). The database is the one history.sh makes once into
# build/bench/history-datasets, or the folder given.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$root/build" --target kept_writes_bench -j4 >/dev/null
exec "$root/build/bench/kept_writes_bench" "${1:-$root/build/bench/history-datasets}"
