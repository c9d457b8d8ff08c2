#!/bin/sh
# The command runner on the checkout benchmark's database: before it starts,
# the fresh data folder the test support gave it is pointed at that
# database through the pointer file the host reads at start.
set -eu
folder="$XDG_DATA_HOME/com.tarnwick.kavelo-pro"
mkdir -p "$folder"
printf '%s' "$KAVELO_BENCH_DB_DIR" > "$folder/db_location.txt"
exec "$KAVELO_BENCH_RUNNER"
