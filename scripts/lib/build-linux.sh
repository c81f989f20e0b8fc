#!/usr/bin/env bash
# Builds the Linux downloads for one architecture from one Release build of the game (warnings
# as errors, as every build of the test command), with SFML (the release cmake/Dependencies.cmake
# names) linked in statically so that the game needs only libraries every current distribution
# carries:
#
#   DIST_DIR/fuel-run_<version>_<arch>.deb                Debian 12 and 13 (scripts/lib/build-deb.sh)
#   DIST_DIR/fuel-run-<version>-linux-<machine>.tar.gz    other distributions (scripts/lib/build-tarball.sh)
#
#   scripts/lib/build-linux.sh [--arch ARCH] [BUILD_DIR [DIST_DIR]]
#
# ARCH is a Debian architecture: this machine's (the default), or another that
# scripts/lib/platforms.sh names, cross-compiled with cmake/toolchains/<its GNU type>.cmake. It
# alone names both files: <arch> is ARCH, and <machine> the machine players know (platforms.sh
# machine ARCH: amd64 x86_64, arm64 aarch64, armhf armv7l). BUILD_DIR defaults to build-linux
# for this machine and build-linux-ARCH for another; DIST_DIR to dist.
#
# Prints the two paths, the .deb's first, as the last two lines. Needs the release group of
# scripts/lib/install-deps.sh, which release.sh and test.sh install.
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
arch=$(dpkg --print-architecture)
if [ "${1:-}" = --arch ]; then
  arch=$2
  shift 2
fi
default_build="build-linux"
[ "$arch" = "$(dpkg --print-architecture)" ] || default_build="build-linux-$arch"
build=$(realpath -m "${1:-$default_build}")
dist=$(realpath -m "${2:-dist}")

# Every dpkg tool below (buildflags, shlibdeps, gencontrol) works for ARCH.
architecture=$(dpkg-architecture -a"$arch" -s 2>/dev/null) || {
  echo "build-linux: dpkg does not know the architecture '$arch'" >&2
  exit 2
}
eval "$architecture"
cross=()
if [ "$DEB_HOST_ARCH" != "$DEB_BUILD_ARCH" ]; then
  toolchain=cmake/toolchains/$DEB_HOST_GNU_TYPE.cmake
  [ -e "$toolchain" ] || { echo "build-linux: no toolchain file $toolchain for $arch" >&2; exit 2; }
  cross=(-DCMAKE_TOOLCHAIN_FILE="$source/$toolchain")
fi

# The release's time stamps the changelog, the man page and every file, so that a rebuild gives
# the same packages: the caller's SOURCE_DATE_EPOCH (a distribution's builder sets it), else the
# last commit's time. Never the clock's: that would make every build differ.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    echo "build-linux: git cannot give the last commit's time in $source (no clone here, or one that git refuses to read, see 'git status'), so set SOURCE_DATE_EPOCH to the release's time in seconds since 1970" >&2
    exit 2
  fi
fi
if ! [[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]]; then
  echo "build-linux: SOURCE_DATE_EPOCH must be a number of seconds since 1970, not '$SOURCE_DATE_EPOCH'" >&2
  exit 2
fi
export SOURCE_DATE_EPOCH

# Debian's hardening flags, for SFML too; games go in /usr/games and their data in /usr/share/games.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# configure [OLD=NEW...]: the prefix maps, each a compiler argument of its own (a path may hold spaces).
configure() {
  local IFS=';'
  cmake -S . -B "$build" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=source -DFUELRUN_TESTS=OFF \
    -DFUELRUN_BENCH=OFF -DFUELRUN_WERROR=ON -DFUELRUN_FILE_PREFIX_MAPS="$*" \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DFUELRUN_INSTALL_DATA=share/games/fuel-run
}
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

# dpkg-buildflags maps the source folder out of what the compiler writes, unless its path holds
# a space. The build folder and SFML's source may lie elsewhere: their paths would reach the
# debug information, and through it the GNU build ID of the stripped game. Known once
# configured, they are mapped too; the most specific last, as the last map that fits wins.
configure >/dev/null
sfml_source=$(dirname "$(cache FUELRUN_SFML_LICENSE)")
configure "$source=." "$build=build" "$sfml_source=sfml"
# The game alone: the generators of its pictures and font (tools/) are not shipped.
cmake --build "$build" -j"$(nproc)" --target fuel-run

# What the two packers need to know of this build.
FUELRUN_VERSION=$(cache CMAKE_PROJECT_VERSION)
FUELRUN_DATA_DIR=$(cache FUELRUN_INSTALL_DATA)
FUELRUN_GAME_DIR=$(cache CMAKE_INSTALL_LIBEXECDIR)/fuel-run
# SFML is linked in: its licence goes with the game.
FUELRUN_SFML_LICENSE=$(cache FUELRUN_SFML_LICENSE)
# The host's strip cannot read another architecture's programs.
FUELRUN_STRIP=$(cache CMAKE_STRIP)
export FUELRUN_VERSION FUELRUN_DATA_DIR FUELRUN_GAME_DIR FUELRUN_SFML_LICENSE FUELRUN_STRIP

scripts/lib/build-deb.sh "$build" "$dist" | tail -n1
scripts/lib/build-tarball.sh "$build" "$dist" | tail -n1
