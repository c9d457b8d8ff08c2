#!/usr/bin/env bash
# Runs the end-to-end tests of the real program window under Xvfb.
# Installs nothing system-wide: Xvfb and WebKitWebDriver must be there,
# and the program must be built (cmake --build build).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="${KAVELO_E2E_PROGRAM:-$here/../build/kavelo-pro}"

for tool in node npm Xvfb WebKitWebDriver; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 1; }
done
[[ -x "$program" ]] || { echo "e2e: $program is missing: build the program first" >&2; exit 1; }
export KAVELO_E2E_PROGRAM="$(realpath "$program")"

cd "$here"
[[ -d node_modules ]] || npm ci --no-audit --no-fund
npx --no-install tsc --noEmit -p .
# Named test files run alone; without any, every file runs.
(( $# )) || set -- tests/*.test.ts
exec node --import tsx --test --test-concurrency=1 "$@"
