#!/usr/bin/env bash
# Packs the Debian package from the Release build that scripts/lib/build-linux.sh configured
# for /usr (games in /usr/games, their data in /usr/share/games), built, and describes in the
# environment: FUELRUN_VERSION, FUELRUN_DATA_DIR, FUELRUN_SFML_LICENSE, FUELRUN_STRIP,
# SOURCE_DATE_EPOCH and dpkg-architecture's variables of the architecture it built for.
#
#   scripts/lib/build-deb.sh BUILD_DIR DIST_DIR      (called by build-linux.sh)
#
# Writes DIST_DIR/fuel-run_<version>_<arch>.deb and prints its path. Needs the release group
# of scripts/lib/install-deps.sh, which release.sh and test.sh install.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -z "${FUELRUN_VERSION:-}" ]; then
  echo "build-deb.sh: run scripts/lib/build-linux.sh, which builds the game and then packs it with this" >&2
  exit 2
fi
build=$1
dist=$2
version=$FUELRUN_VERSION
data_dir=$FUELRUN_DATA_DIR
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

work="$build/deb"
root="$work/debian/fuel-run"
rm -rf "$work"
mkdir -p "$work/debian"
DESTDIR="$root" cmake --install "$build" >/dev/null
chmod -R u=rwX,go=rX "$root"
elves=()
while IFS= read -r -d '' file; do
  [ "$(head -c4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && elves+=("${file#"$work/"}")
done < <(find "$root" -type f -perm -u+x -print0)
(cd "$work" && "$FUELRUN_STRIP" --remove-section=.comment --remove-section=.note "${elves[@]}")
data="$root/usr/$data_dir"
doc="$root/usr/share/doc/fuel-run"
mkdir -p "$doc"

# Debian's documentation: licences (the game does not read them) go with the rest of it,
# beside compressed man pages, a changelog and the copyright file.
find "$data" -type f -regextype posix-extended \
  -iregex '.*/[^/]+[.-](licen[cs]e|copyright|copying)(\.[[:alnum:]]+)?' -exec mv -t "$doc" {} +
find "$root/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} +
maintainer=$(sed -n 's/^Maintainer: //p' packaging/deb/control)
cat >"$work/debian/changelog" <<EOF
fuel-run ($version) unstable; urgency=medium

  * Fuel Run $version.

 -- $maintainer  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
EOF
gzip -9n <"$work/debian/changelog" >"$doc/changelog.gz"
python3 packaging/deb/copyright.py packaging/deb/copyright "$doc" "$data" "SFML=$FUELRUN_SFML_LICENSE" \
  >"$work/copyright"
mv "$work/copyright" "$doc/copyright"
chmod 0644 "$doc/changelog.gz" "$doc/copyright"

# The control file, with Depends from the libraries the binaries link.
cp packaging/deb/control "$work/debian/control"
(
  cd "$work"
  mkdir -p "$root/DEBIAN"
  dpkg-shlibdeps -Tdebian/substvars "${elves[@]}"
  dpkg-gencontrol -pfuel-run -P"$root" -Tdebian/substvars
)
(cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
  >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"

mkdir -p "$dist"
package="$dist/fuel-run_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
