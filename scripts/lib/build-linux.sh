#!/usr/bin/env bash
# Builds the Linux downloads from one Release build of the game, with SFML 2.6.2 linked in
# statically so that the game needs only libraries every current distribution carries:
#
#   DIST_DIR/fuel-run_<version>_<arch>.deb            Debian 12 and 13 (scripts/lib/build-deb.sh)
#   DIST_DIR/fuel-run-<version>-linux-x86_64.tar.gz   other distributions (scripts/lib/build-tarball.sh)
#
#   scripts/lib/build-linux.sh [BUILD_DIR [DIST_DIR]]      (default: build-linux and dist)
#
# Prints the two paths, the .deb's first, as the last two lines. Needs the release group of
# scripts/lib/install-deps.sh, which release.sh and test.sh install.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath -m "${1:-build-linux}")
dist=$(realpath -m "${2:-dist}")

# The last commit's time stamps the changelog and every file, so a rebuild gives the same packages.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

# Debian's hardening flags, for SFML too; games go in /usr/games and their data in /usr/share/games.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=source -DFUELRUN_TESTS=OFF -DFUELRUN_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DFUELRUN_INSTALL_DATA=share/games/fuel-run
cmake --build "$build" -j"$(nproc)"

# What the two packers need to know of this build.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
FUELRUN_VERSION=$(cache CMAKE_PROJECT_VERSION)
FUELRUN_DATA_DIR=$(cache FUELRUN_INSTALL_DATA)
FUELRUN_GAME_DIR=$(cache CMAKE_INSTALL_LIBEXECDIR)/fuel-run
# SFML is linked in: its licence goes with the game.
FUELRUN_SFML_LICENSE=$(cache FETCHCONTENT_BASE_DIR)/sfml-src/license.md
export FUELRUN_VERSION FUELRUN_DATA_DIR FUELRUN_GAME_DIR FUELRUN_SFML_LICENSE

scripts/lib/build-deb.sh "$build" "$dist" | tail -n1
scripts/lib/build-tarball.sh "$build" "$dist" | tail -n1
