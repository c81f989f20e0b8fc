#!/usr/bin/env bash
# The game's unit tests built for another architecture and run on this machine through qemu:
# the game's rules give the same results there (a 32-bit size_t, another floating-point unit),
# and its build has no warning there either.
#
#   scripts/lib/cross-unit-tests.sh build ARCH BUILD_DIR    configures and builds the game and its
#                                                           unit tests for ARCH, warnings as errors
#   scripts/lib/cross-unit-tests.sh run ARCH BUILD_DIR      runs them under qemu, split between
#                                                           one process for each processor
#
# ARCH is a Debian architecture with a toolchain file, cmake/toolchains/<its GNU type>.cmake;
# SFML (the release cmake/Dependencies.cmake names) and GoogleTest are built from source for it. The tests that draw need DISPLAY, and
# OpenGL and Mesa's drivers of ARCH from multiarch (scripts/lib/install-deps.sh test).
# BUILD_DIR may be ARCH's downloads' build (scripts/lib/build-linux.sh --arch ARCH BUILD_DIR):
# its SFML and game, compiled with the downloads' flags, serve the tests as they are, and only
# GoogleTest and the tests are compiled.
set -euo pipefail
cd "$(dirname "$0")/../.."
usage() { sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }

case "${1:-}" in
  build)
    [ $# -eq 3 ] || usage
    arch=$2
    build=$(realpath -m "$3")
    type=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null) || { echo "cross-unit-tests: unknown architecture $arch" >&2; exit 2; }
    # Release: the tests run several times slower under emulation than compiled natively.
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$type.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DFUELRUN_SFML=source -DFUELRUN_WERROR=ON -DFUELRUN_TESTS=ON -DFUELRUN_BENCH=OFF
    cmake --build "$build" -j"$(nproc)" --target fuel-run unit-tests ;;
  run)
    [ $# -eq 3 ] || usage
    arch=$2
    build=$(realpath "$3")
    # qemu-user-static's emulator of the processor; the libraries come from multiarch.
    emulator=qemu-$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)-static
    command -v "$emulator" >/dev/null || { echo "cross-unit-tests: no $emulator (scripts/lib/install-deps.sh test)" >&2; exit 2; }
    # All but the fuzz tests, which emulation cannot serve: they draw 22 500 frames through an
    # emulated Mesa (the first alone ran for minutes).
    # Nor the shrunk picture's: the emulated Mesa's smoothed texture shows none of the bar that
    # its picture holds (the window all ground where the bar must show); at whole scales, and
    # unsmoothed, the same picture shows exactly.
    filter="-SceneFuzz.*:CanvasWindow.ASmallerWindowShowsThePictureShrunkAtItsPlaceAndBlackAround"
    # qemu emulates one processor: GoogleTest's shards, a process each, keep every processor busy.
    shards=$(nproc)
    echo "unit tests for $arch through $emulator, but the fuzz tests, in $shards shards"
    cd "$build"
    logs=$build/unit-test-shards
    rm -rf "$logs"
    mkdir "$logs"
    pids=()
    # A shard ends with this script, however it ends (a test's timeout kills this script alone).
    trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
    for ((shard = 0; shard < shards; shard++)); do
      XDG_CACHE_HOME="$build/tests/test-cache" GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
        setpriv --pdeathsig KILL -- "$emulator" tests/unit-tests --gtest_filter="$filter" >"$logs/$shard" 2>&1 &
      pids+=("$!")
    done
    status=0
    for ((shard = 0; shard < shards; shard++)); do
      shard_status=0
      wait "${pids[$shard]}" || shard_status=$?
      # Ended: its number may be another process's by now.
      unset "pids[$shard]"
      echo "== shard $((shard + 1)) of $shards (status $shard_status)"
      cat "$logs/$shard"
      [ "$shard_status" -eq 0 ] || status=$shard_status
    done
    exit "$status" ;;
  *) usage ;;
esac
