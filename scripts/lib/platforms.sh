#!/usr/bin/env bash
# The platforms of the Linux downloads, named once for the scripts, CMake and the tests:
#
#   platforms.sh architectures   the Debian architectures the downloads are built for, one a line:
#                                this machine's first (a native build), then the others, each
#                                cross-compiled with cmake/toolchains/<its GNU type>.cmake
#   platforms.sh cross-architectures  the others alone, one a line
#   platforms.sh emulated-unit-tests  those of them whose unit tests, cross-compiled, run here
#                                through qemu, one a line
#   platforms.sh machine ARCH    the machine a tarball of ARCH names, as players know it
#                                (amd64: x86_64, arm64: aarch64, armhf: armv7l)
#   platforms.sh releases        the Debian releases of this machine's architecture that the play
#                                command is proven on, one a line
#   platforms.sh download-trees  the fresh Debian systems the downloads are proven in (trees of
#                                scripts/lib/fresh-debian.sh), one a line: this machine's release
#                                and the newer ones, whose runtimes a build here can need
#   platforms.sh fresh-trees     every fresh system the tests use: the releases and the
#                                download trees, one a line
#   platforms.sh release-system  the Debian release the downloads are released from: its C and
#                                C++ runtimes are the oldest the README promises players
set -euo pipefail
# A failure inside $(...) fails the command that uses it.
shopt -s inherit_errexit

# The architectures this machine cross-compiles for: 64-bit ARM, and 32-bit ARM (ARMv7 with
# hardware floating point) for the 32-bit Raspberry Pi OS.
cross=(arm64 armhf)
# The unit tests run through qemu for armhf alone: arm64 is a 64-bit little-endian machine
# like this one, and armhf's 32 bits are what could break the game's arithmetic.
emulated_unit_tests=(armhf)
# Debian 12 and 13, oldest first.
releases=(bookworm trixie)
# A build on a newer release links against newer runtimes, and its downloads need them.
release_system=bookworm

host=$(dpkg --print-architecture)

# The releases from this machine's on: downloads built here link against its runtimes, so an
# older release could not install them. The first of them serves the other architectures too:
# Debian 12 on the release system, the base of Raspberry Pi OS. On a release not listed there
# is no telling which systems could run them: that fails, and says so.
releases_from_here() {
  local here
  # shellcheck source=/dev/null
  here=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if ! printf '%s\n' "${releases[@]}" | grep -qx "$here"; then
    echo "platforms.sh: this system's release '$here' is none of ${releases[*]}, the releases whose systems prove the downloads; build them on one of those, or add this one to the releases in $0" >&2
    return 1
  fi
  printf '%s\n' "${releases[@]}" | sed -n "/^$here\$/,\$p"
}

download_trees() {
  local from_here
  from_here=$(releases_from_here)
  echo "$from_here"
  others | sed "s/^/$(head -n1 <<<"$from_here")-/"
}
others() {
  local arch
  for arch in "${cross[@]}"; do
    [ "$arch" = "$host" ] || echo "$arch"
  done
}

case "${1:-}" in
  architectures)
    echo "$host"
    others ;;
  cross-architectures)
    others ;;
  emulated-unit-tests)
    printf '%s\n' "${emulated_unit_tests[@]}" ;;
  machine)
    [ $# -eq 2 ] || { echo "usage: platforms.sh machine ARCH" >&2; exit 2; }
    # dpkg's GNU name of the processor, but for armhf, whose "arm" names none: armv7l is what a
    # Pi 2 or 3 with the 32-bit Raspberry Pi OS says, the oldest processor Debian's armhf runs on.
    # -f: ARCH's, whatever dpkg-architecture's variables a build exported (build-linux.sh does).
    case "$2" in
      armhf) echo armv7l ;;
      *) dpkg-architecture -f -a"$2" -qDEB_HOST_GNU_CPU 2>/dev/null || { echo "platforms.sh: unknown architecture $2" >&2; exit 2; } ;;
    esac ;;
  releases)
    printf '%s\n' "${releases[@]}" ;;
  download-trees)
    download_trees ;;
  fresh-trees)
    trees=$(download_trees)
    printf '%s\n' "${releases[@]}" "$trees" | awk '!seen[$0]++' ;;
  release-system)
    echo "$release_system" ;;
  *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
