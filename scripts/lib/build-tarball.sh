#!/usr/bin/env bash
# Packs the portable Linux download from the game that scripts/lib/build-linux.sh built: a
# folder to unpack anywhere, started with its fuel-run launcher.
#
#   fuel-run-<version>-linux-x86_64/
#     fuel-run             the launcher: starts the game in this folder, from wherever it is called
#     libexec/fuel-run     the game, SFML linked in, stripped
#     assets/              the pictures and the font
#     licences/            SFML's, and those of assets made by others
#
#   scripts/lib/build-tarball.sh BUILD_DIR [DIST_DIR]      (default: dist)
#
# Writes DIST_DIR/fuel-run-<version>-linux-x86_64.tar.gz and prints its path.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath -m "${1:?usage: build-tarball.sh BUILD_DIR [DIST_DIR]}")
dist=$(realpath -m "${2:-dist}")

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
prefix=$(cache CMAKE_INSTALL_PREFIX)
data_dir=$(cache FUELRUN_INSTALL_DATA)
game_dir=$(cache CMAKE_INSTALL_LIBEXECDIR)/fuel-run
sfml_source=$(cache FETCHCONTENT_BASE_DIR)/sfml-src
[ -n "$version" ] && [ -n "$data_dir" ] && [ -f "$sfml_source/license.md" ] || {
  echo "build-tarball: $build is not a build with SFML from source (scripts/lib/build-linux.sh)" >&2
  exit 1
}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

name="fuel-run-$version-linux-$(uname -m)"
work="$build/tarball"
folder="$work/$name"
rm -rf "$work"
mkdir -p "$folder/libexec" "$folder/licences"

# The game and its data as the install rules give them, stripped as in the .deb.
installed="$work/install$prefix"
DESTDIR="$work/install" cmake --install "$build" >/dev/null
strip --remove-section=.comment --remove-section=.note -o "$folder/libexec/fuel-run" "$installed/$game_dir/fuel-run"
sed -e 's|@LAUNCHER_TO_DATA@|.|' -e 's|@LAUNCHER_TO_GAME@|libexec/fuel-run|' packaging/fuel-run.in >"$folder/fuel-run"
chmod 0755 "$folder/fuel-run" "$folder/libexec/fuel-run"
cp -r "$installed/$data_dir/assets" "$folder/assets"
find "$folder/assets" -type f -regextype posix-extended \
  -iregex '.*/[^/]+[.-](licen[cs]e|copyright|copying)(\.[[:alnum:]]+)?' -exec mv -t "$folder/licences" {} +
cp "$sfml_source/license.md" "$folder/licences/SFML.txt"
chmod -R u=rwX,go=rX "$folder"

mkdir -p "$dist"
tarball="$dist/$name.tar.gz"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" -cf - "$name" |
  gzip -9n >"$tarball"
echo "$tarball"
