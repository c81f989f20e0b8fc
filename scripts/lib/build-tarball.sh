#!/usr/bin/env bash
# Packs the portable Linux download from the game that scripts/lib/build-linux.sh built: a
# folder to unpack anywhere, started with its fuel-run launcher.
#
#   fuel-run-<version>-linux-<machine>/      <machine>: x86_64, aarch64, armv7l (scripts/lib/platforms.sh)
#     fuel-run             the launcher: starts the game in this folder, from wherever it is called,
#                          or on another machine names the download it needs
#     libexec/fuel-run     the game, SFML linked in, stripped
#     assets/              the pictures and the font
#     licences/            SFML's, and those of assets made by others
#
#   scripts/lib/build-tarball.sh BUILD_DIR DIST_DIR      (called by build-linux.sh)
#
# Writes DIST_DIR/fuel-run-<version>-linux-<machine>.tar.gz and prints its path. The build is
# described in the environment by build-linux.sh: FUELRUN_VERSION, FUELRUN_DATA_DIR,
# FUELRUN_GAME_DIR, FUELRUN_SFML_LICENSE, FUELRUN_STRIP, SOURCE_DATE_EPOCH and
# dpkg-architecture's variables of the architecture it built for.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -z "${FUELRUN_VERSION:-}" ]; then
  echo "build-tarball.sh: run scripts/lib/build-linux.sh, which builds the game and then packs it with this" >&2
  exit 2
fi
build=$1
dist=$2
version=$FUELRUN_VERSION
data_dir=$FUELRUN_DATA_DIR
game_dir=$FUELRUN_GAME_DIR
prefix=/usr

# The machine the game runs on, as players know it: not the one that built it.
machine=$(scripts/lib/platforms.sh machine "$DEB_HOST_ARCH")
# Those of every download, which the launcher names on a machine it was not built for.
machines=""
architectures=$(scripts/lib/platforms.sh architectures)
for arch in $architectures; do
  machines+="$(scripts/lib/platforms.sh machine "$arch")"$'\n'
done
machines=$(sort <<<"$machines" | xargs)
name="fuel-run-$version-linux-$machine"
work="$build/tarball"
folder="$work/$name"
rm -rf "$work"
mkdir -p "$folder/libexec" "$folder/licences"

# The game and its data as the install rules give them, stripped as in the .deb.
installed="$work/install$prefix"
DESTDIR="$work/install" cmake --install "$build" >/dev/null
"$FUELRUN_STRIP" --remove-section=.comment --remove-section=.note -o "$folder/libexec/fuel-run" "$installed/$game_dir/fuel-run"
sed -e 's|@LAUNCHER_TO_DATA@|.|' -e 's|@LAUNCHER_TO_GAME@|libexec/fuel-run|' -e "s|@LAUNCHER_MACHINE@|$machine|" \
  -e "s|@LAUNCHER_MACHINES@|$machines|" -e "s|@LAUNCHER_VERSION@|$version|" packaging/fuel-run.in >"$folder/fuel-run"
chmod 0755 "$folder/fuel-run" "$folder/libexec/fuel-run"
cp -r "$installed/$data_dir/assets" "$folder/assets"
find "$folder/assets" -type f -regextype posix-extended \
  -iregex '.*/[^/]+[.-](licen[cs]e|copyright|copying)(\.[[:alnum:]]+)?' -exec mv -t "$folder/licences" {} +
cp "$FUELRUN_SFML_LICENSE" "$folder/licences/SFML.txt"
chmod -R u=rwX,go=rX "$folder"

mkdir -p "$dist"
tarball="$dist/$name.tar.gz"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" -cf - "$name" |
  gzip -9n >"$tarball"
echo "$tarball"
