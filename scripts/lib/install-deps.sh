#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing.
#
#   scripts/lib/install-deps.sh [--check] [game|packager|desktop|test|release] ...     (default: game)
#
#   --check  install nothing: list what is missing and fail, for the scripts that only
#            use what an entry point (play.sh, test.sh, release.sh) installed
#
#   game     build and play the game on Debian's SFML
#   packager build the game and run a plain ctest of -DFUELRUN_TESTS=ON, as a distribution
#            builds it (under xvfb-run): the unit and end-to-end tests' tools
#   test     everything the test command runs: both SFML versions, the window manager
#            tests, the packaging, the Windows build under Wine and the fresh Debian
#            systems (debootstrap), the desktop group
#   desktop  the Wayland desktops of the desktop tests (mutter, KWin, sway) and their tools
#   release  what scripts/release.sh needs to make the .debs and tarballs (amd64 and arm64, which
#            adds arm64 to dpkg's architectures) and the Windows zip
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
# The arm64 downloads: Debian's cross compiler and SFML's libraries for arm64 from multiarch.
# Installing them adds arm64 to dpkg's architectures (dpkg --add-architecture arm64), which
# only the release and test groups do.
arm64=(
  g++-aarch64-linux-gnu gcc-aarch64-linux-gnu binutils-aarch64-linux-gnu
  libfreetype-dev:arm64 libx11-dev:arm64 libxrandr-dev:arm64 libxcursor-dev:arm64 libxi-dev:arm64
  libudev-dev:arm64 libgl-dev:arm64
)
# The desktop tests: Wayland compositors, headless, with their Xwayland, and what sends keys
# through them (wtype; mutter's remote-desktop interface through Python's GLib bindings).
desktop=(
  mutter kwin-wayland sway xwayland wtype dbus-daemon python3-gi gir1.2-glib-2.0
  x11-utils x11-xserver-utils xdotool imagemagick
)
release=(
  "${game[@]}" "${sfml_source[@]}" "${windows[@]}" "${arm64[@]}"
  dpkg-dev fakeroot lintian desktop-file-utils appstream file python3
)
test=(
  "${release[@]}" "${packager[@]}" "${desktop[@]}"
  googletest libbenchmark-dev man-db
  # The font checker web browsers use, run on the game's font.
  opentype-sanitizer
  # Fresh Debian systems, and the source copied into them as it was committed; arm64 ones run
  # through qemu's binfmt handler.
  debootstrap git qemu-user-static binfmt-support
)

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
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

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Architectures that packages such as "libx11-dev:arm64" need and dpkg does not know yet.
new_architectures=()
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*://p' | sort -u); do
  if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    new_architectures+=("$arch")
  fi
done

if [ ${#missing[@]} -gt 0 ] && $check; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run ./scripts/test.sh once (it installs them), or scripts/lib/install-deps.sh $*" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  for arch in "${new_architectures[@]}"; do
    echo "Adding the architecture $arch to dpkg, for its cross build: dpkg --add-architecture $arch"
    $sudo dpkg --add-architecture "$arch"
  done
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
