#!/usr/bin/env bash
# The game's unit tests built for another architecture and run on this machine through qemu:
# the game's rules give the same results there (a 32-bit size_t, another floating-point unit),
# and its build has no warning there either.
#
#   scripts/lib/cross-unit-tests.sh build ARCH BUILD_DIR    configures and builds the game and its
#                                                           unit tests for ARCH, warnings as errors
#   scripts/lib/cross-unit-tests.sh run ARCH BUILD_DIR      runs them in one process under qemu
#
# ARCH is a Debian architecture with a toolchain file, cmake/toolchains/<its GNU type>.cmake;
# SFML (the release cmake/Dependencies.cmake names) and GoogleTest are built from source for it. The tests that draw need DISPLAY, and
# OpenGL and Mesa's drivers of ARCH from multiarch (scripts/lib/install-deps.sh test).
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
    echo "unit tests for $arch through $emulator, but the fuzz tests"
    cd "$build"
    XDG_CACHE_HOME="$build/tests/test-cache" exec "$emulator" tests/unit-tests --gtest_filter=-SceneFuzz.* ;;
  *) usage ;;
esac
