#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing.
#
#   scripts/lib/install-deps.sh [--check | --list] [game|packager|desktop|test|release] ...     (default: game)
#
#   --check  install nothing: list what is missing and fail, for the scripts that only
#            use what an entry point (play.sh, test.sh, release.sh) installed
#   --list   install nothing: print the groups' packages, on one line
#
# As root it runs apt-get itself, otherwise through sudo. apt-get waits for another apt or
# dpkg that holds dpkg's lock, instead of failing at once.
#
#   game     build and play the game on Debian's SFML
#   packager build the game and run a plain ctest of -DFUELRUN_TESTS=ON, as a distribution
#            builds it (under xvfb-run): the unit and end-to-end tests' tools
#   test     everything the test command runs: both SFML versions, the window manager
#            tests, the packaging, the Windows build under Wine and the fresh Debian
#            systems (mmdebstrap), the desktop group
#   desktop  the desktops of the desktop tests (mutter, KWin, sway, cage, i3) and their tools
#   release  what scripts/release.sh needs to make the .debs and tarballs (amd64, arm64 and armhf,
#            which adds arm64 and armhf to dpkg's architectures) and the Windows zip
set -euo pipefail

game=(
  g++ cmake make pkg-config
  libsfml-dev libx11-dev libxcb1-dev libxrandr-dev libgl-dev libgl1-mesa-dri
)
# SFML 2.6 built from source: its system, window and graphics modules.
sfml_source=(
  libfreetype-dev libx11-dev libxrandr-dev libxcursor-dev libxi-dev libudev-dev libgl-dev
)
# The Windows build: MinGW-w64 (the posix thread model, for std::thread) and Wine to run it.
# Wine is wine64 (the loader) and wine (the rest; on Debian 13 wine64 alone does not run).
windows=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 wine zip unzip
)
# What a plain ctest of a -DFUELRUN_TESTS=ON build runs on: GoogleTest, xvfb-run, and the X
# tools, window manager, screenshots and valgrind of the end-to-end tests.
packager=(
  "${game[@]}"
  libgtest-dev libxfixes-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick valgrind openbox wmctrl
)
# The downloads of the other architectures (scripts/lib/platforms.sh names them): Debian's cross
# compilers for each and SFML's libraries of each from multiarch. Installing them adds the
# architectures to dpkg's (dpkg --add-architecture), which only the release and test groups do.
platforms="$(dirname "$0")/platforms.sh"
cross_architectures=$("$platforms" cross-architectures)
cross=()
for arch in $cross_architectures; do
  cross+=("crossbuild-essential-$arch" "${sfml_source[@]/%/:$arch}")
done
# The unit tests of some of them run here through qemu, on OpenGL and Mesa of their own
# architecture (scripts/lib/cross-unit-tests.sh).
emulated_architectures=$("$platforms" emulated-unit-tests)
emulated=()
for arch in $emulated_architectures; do
  emulated+=("libgl1:$arch" "libgl1-mesa-dri:$arch")
done
# The desktop tests: Wayland compositors, headless, with their Xwayland (the kiosk cage among
# them), the tiling X window manager i3, and what sends keys through them (wtype; mutter's
# remote-desktop interface through Python's GLib bindings).
desktop=(
  mutter kwin-wayland sway cage xwayland i3-wm xvfb wtype dbus-daemon python3-gi gir1.2-glib-2.0
  x11-utils x11-xserver-utils xdotool imagemagick
)
release=(
  "${game[@]}" "${sfml_source[@]}" "${windows[@]}" "${cross[@]}"
  dpkg-dev fakeroot lintian desktop-file-utils appstream file python3
)
test=(
  "${release[@]}" "${packager[@]}" "${desktop[@]}"
  googletest libbenchmark-dev man-db
  # The font checker web browsers use, run on the game's font.
  opentype-sanitizer
  # Fresh Debian systems, made and entered as a user through user namespaces (uidmap's
  # newuidmap), and the source copied into them as it was committed; the ARM ones run through
  # qemu's binfmt handler (arch-test: mmdebstrap's check that they do).
  mmdebstrap uidmap arch-test git qemu-user-static binfmt-support
  "${emulated[@]}"
)

mode=install
case "${1:-}" in
  --check) mode=check; shift ;;
  --list) mode=list; shift ;;
esac
packages=()
for group in "${@:-game}"; do
  case "$group" in
    game) packages+=("${game[@]}") ;;
    test) packages+=("${test[@]}") ;;
    release) packages+=("${release[@]}") ;;
    packager) packages+=("${packager[@]}") ;;
    desktop) packages+=("${desktop[@]}") ;;
    *) echo "install-deps: unknown group '$group' (game, packager, desktop, test or release)" >&2; exit 2 ;;
  esac
done

if [ "$mode" = list ]; then
  echo "${packages[*]}"
  exit 0
fi

# The fresh systems of other architectures run through qemu's binfmt handlers, which the install
# registers but a machine without systemd (a container) leaves off, binfmt_misc unmounted.
wants_emulation=false
for group in "${@:-game}"; do
  [ "$group" != test ] || wants_emulation=true
done

# One question to dpkg for them all, each answered as "NAME:ARCH" (the native ones too).
native=$(dpkg --print-architecture)
installed=$(dpkg-query -W -f='${binary:Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk -v native="$native" '$NF == "installed" && $(NF-1) == "ok" { print (index($1, ":") ? $1 : $1 ":" native) }' || true)
missing=()
for package in "${packages[@]}"; do
  case "$package" in *:*) qualified=$package ;; *) qualified=$package:$native ;; esac
  grep -qxF "$qualified" <<<"$installed" || missing+=("$package")
done

# Architectures that packages such as "libx11-dev:arm64" need and dpkg does not know yet.
new_architectures=()
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*://p' | sort -u); do
  if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    new_architectures+=("$arch")
  fi
done

if [ ${#missing[@]} -gt 0 ] && [ "$mode" = check ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run ./scripts/test.sh once (it installs them), or scripts/lib/install-deps.sh $*" >&2
  exit 1
fi
as_root=()
if [ "$mode" = install ] && [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then
  as_root=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: the packages ${missing[*]} are missing and only root can install them, and this system has no sudo: run $(realpath "$0") ${*:-game} as root (for example through su -c)" >&2
      exit 1
    fi
  fi
  # Another apt or dpkg (an upgrade, a second run) holds the lock for minutes at most.
  apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
  for arch in "${new_architectures[@]}"; do
    echo "Adding the architecture $arch to dpkg, for its cross build: dpkg --add-architecture $arch"
    "${as_root[@]}" dpkg --add-architecture "$arch"
  done
  echo "Installing: ${missing[*]}"
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi

# Turned on here, where root is at hand; without it the test command's machine check says how.
if [ "$mode" = install ] && $wants_emulation; then
  fresh_debian="$(dirname "$0")/fresh-debian.sh"
  # shellcheck disable=SC2046 # one architecture a word
  off=$("$fresh_debian" emulation-off $cross_architectures)
  if [ -n "$off" ] && { [ "$(id -u)" -eq 0 ] || [ ${#as_root[@]} -gt 0 ]; }; then
    # shellcheck disable=SC2086
    "${as_root[@]}" "$fresh_debian" emulate $off
  fi
fi
