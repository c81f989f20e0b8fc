#!/usr/bin/env bash
# Long random play against the sanitizer build: the suite's random player through every
# screen, each run of the game on a fresh X server in its default configuration, for MINUTES
# minutes (default 10). Prints runs, actions, drives, frames, sanitizer reports and resident
# memory at the end. The test command runs the same soak for one minute.
#
#   scripts/measure/soak.sh [MINUTES]      (needs what ./scripts/test.sh installs)
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:-10}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -eq 0 ]; then
  echo "soak: MINUTES must be a whole number above 0, not '$minutes'" >&2
  exit 2
fi
scripts/lib/install-deps.sh --check test
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFUELRUN_WERROR=ON -DFUELRUN_TESTS=ON -DFUELRUN_SANITIZE=ON
cmake --build build-asan -j"$(nproc)" --target e2e-tests

# The caller's options are kept: ASAN_OPTIONS=quarantine_size_mb=8, for example, shows how much
# of the resident memory is the sanitizer's quarantine of freed blocks.
source scripts/lib/sanitizer-options.sh
echo "== random play for $minutes minutes, sanitizer build"
FUELRUN_SOAK_SECONDS=$((minutes * 60)) build-asan/tests/e2e-tests \
  --gtest_filter=Soak.RandomPlayThroughEveryScreenNeverCrashes
