#!/usr/bin/env bash
# Starts the game COUNT times (default 20), each time on a fresh Xvfb in its default
# configuration, which resets whenever its last client leaves, as an xinit or kiosk session
# does, and requires its window every time. It is the suite's own start test, asked for a
# count of the caller's.
#
#   scripts/measure/starts.sh [COUNT] [BUILD-DIR]      (default: build-sfml26, as ./scripts/test.sh
#                                                       leaves it; the end-to-end tests must be built)
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-20}
build=${2:-build-sfml26}
if ! [[ "$count" =~ ^[0-9]+$ ]] || [ "$count" -eq 0 ]; then
  echo "starts: COUNT must be a whole number above 0, not '$count'" >&2
  exit 2
fi
[ -x "$build/tests/e2e-tests" ] || { echo "starts: no $build/tests/e2e-tests; run ./scripts/test.sh first" >&2; exit 1; }
cd "$build"
FUELRUN_STARTS="$count" exec tests/e2e-tests --gtest_filter=Foundation.OpensItsWindowOnEveryStartOnAFreshServer
