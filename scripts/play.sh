#!/usr/bin/env bash
# Builds the game and starts it from its runnable folder (the build tree holds assets/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/say-failure.sh
scripts/lib/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target fuel-run
cd build
exec ./fuel-run
