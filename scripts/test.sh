#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test, warnings as errors:
#   - the whole suite on SFML 2.6.2 built from source (plain build, with the benchmarks), the
#     .deb and the tarball of amd64, arm64 and armhf among it, and the unit tests built for
#     armhf and run through qemu,
#   - the unit and end-to-end tests on the system's SFML (2.5.1 on Debian 12, 2.6.2 on 13) with
#     AddressSanitizer and UndefinedBehaviorSanitizer,
#   - the Windows build, cross-compiled: its unit tests under Wine, and its zip under Wine
#     through the end-to-end tests of the plain build,
#   - fresh Debian systems (scripts/lib/platforms.sh fresh-trees: Debian 12 and 13, and 12 arm64
#     and armhf through qemu), made with mmdebstrap: the .deb and the tarball
#     installed as a player would, the play command on a system with nothing installed, and on
#     Debian 13 a distribution's build with no network (the system's SFML, Debian's flags and
#     layout, a plain ctest).
#   - the amd64 tarball on Wayland desktops, headless, through their Xwayland: mutter, KWin and
#     sway, and labwc in a fresh Debian 13.
# Every test that needs a display gets a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
# Root only installs what is missing (install-deps.sh asks sudo for it, once, at the start);
# everything else runs as whoever started this: the fresh Debian systems are made and entered
# through user namespaces (scripts/lib/fresh-debian.sh), the desktops too (desktop.sh).
started=$SECONDS
took() { echo "== $1 took $((SECONDS - $2)) s"; }

source scripts/lib/say-failure.sh

# ---- Nothing left: every program of the run keeps its temporary files in a folder of the run's
# own, which must be empty at the end; what ignores TMPDIR (X servers' sockets and lock files,
# above all) must not stay in /tmp, and nothing the run started may still run
# (scripts/lib/leftovers.sh; every process of the run carries FUELRUN_RUN).
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/fuelrun-test.XXXXXX")
run_state=$(mktemp -d "${TMPDIR:-/tmp}/fuelrun-state.XXXXXX")
FUELRUN_RUN=$(basename "$run_tmp")
export FUELRUN_RUN
scripts/lib/leftovers.sh begin "$run_state"
# Like /tmp, open to the user that the user test makes, whose folder is made here.
chmod 1777 "$run_tmp"
trap 'rm -rf "$run_tmp" "$run_state"' EXIT
export TMPDIR=$run_tmp
# Fails the run if anything it made is left.
check_nothing_left() {
  local status=0 left
  scripts/lib/leftovers.sh check "$run_state" || status=$?
  left=$(find "$run_tmp" -mindepth 1 -maxdepth 1 2>/dev/null)
  [ -z "$left" ] || { printf '== FAILED: the run left these temporary files:\n%s\n' "$left"; status=1; }
  return "$status"
}
# ----

scripts/lib/install-deps.sh test
took "install of what the tests need" "$started"
jobs=$(nproc)
# The tests' games swap their frames at 60 Hz (tests/tools/frame_pace.c) and the tests mostly
# wait on them: two tests to a processor. Builds, qemu and the fresh systems keep one.
test_jobs=$((2 * jobs))

# ---- The machine first: whether it lets whoever runs this make and enter the fresh systems
# (user namespaces, subordinate ids, newuidmap, qemu's handlers), said at once rather than by the
# first fresh test after the builds.
# shellcheck disable=SC2046 # one tree a word
scripts/lib/fresh-debian.sh check build-fresh $(scripts/lib/platforms.sh fresh-trees)
# ----

# The fresh systems for the last step: mmdebstrap mostly waits on the network, so it runs while
# the builds below use the processors, and ends before the first tests, whose clocks its ARM
# systems (their programs run through qemu, a processor each) would slow. In a session of its
# own, to be stopped whole.
mkdir -p build-fresh
# shellcheck disable=SC2046 # one tree a word
setsid scripts/lib/fresh-debian.sh bootstrap --new build-fresh $(scripts/lib/platforms.sh fresh-trees) \
  >build-fresh/bootstrap.log 2>&1 &
fresh_bootstrap=$!
# Stops a process group and waits until the last of its processes has ended, not just its leader.
stop_group() {
  kill -- -"$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local tries=0
  while kill -0 -- -"$1" 2>/dev/null && [ "$tries" -lt 200 ]; do
    # What ignored the polite signal for 10 s is killed.
    [ "$tries" -ne 100 ] || kill -KILL -- -"$1" 2>/dev/null || true
    tries=$((tries + 1))
    sleep 0.1
  done
}
# However the run ends: the bootstrap stopped, and the fresh systems that a killed test left
# removed (their files belong to the systems' users, which a plain rm cannot remove).
leave_nothing() {
  stop_group "$fresh_bootstrap"
  # The systems and mmdebstrap's trees (folders), and the halves of tarballs that a killed
  # bootstrap was writing.
  local systems=(build-fresh/*/ build-fresh/.*.??????.tar)
  for system in "${systems[@]}"; do
    if [ -e "$system" ]; then scripts/lib/fresh-debian.sh clean "$system"; fi
  done
  rm -rf "$run_tmp" "$run_state"
}
trap leave_nothing EXIT

step=$SECONDS
cmake -S . -B build-sfml26 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUELRUN_SFML=source -DFUELRUN_WERROR=ON -DFUELRUN_TESTS=ON -DFUELRUN_RELEASE_TESTS=ON -DFUELRUN_BENCH=ON \
  -DFUELRUN_WINDOWS_BUILD="$PWD/build-windows"
cmake --build build-sfml26 -j"$jobs"
took "build on SFML 2.6.2" "$step"
step=$SECONDS
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFUELRUN_SFML=system -DFUELRUN_WERROR=ON -DFUELRUN_TESTS=ON -DFUELRUN_SANITIZE=ON
cmake --build build-asan -j"$jobs"
took "sanitizer build on the system's SFML" "$step"
step=$SECONDS
windows_zip=$(scripts/lib/build-windows.sh --with-tests build-windows/dist | tail -n 1)
took "Windows build" "$step"
step=$SECONDS
fresh_status=0
wait "$fresh_bootstrap" || fresh_status=$?
cat build-fresh/bootstrap.log
[ "$fresh_status" -eq 0 ] || echo "== the bootstrap failed; the tests' fixture tries once more"
took "the rest of the fresh systems' bootstrap" "$step"

source scripts/lib/sanitizer-options.sh

echo "== tests, SFML 2.6.2 (and the Windows build's unit tests and zip under Wine)"
step=$SECONDS
# One slot more, for the builds and qemu's runs, which go one at a time at the lowest priority.
FUELRUN_WINDOWS_GAME="$windows_zip" scripts/lib/with-xvfb.sh ctest --test-dir build-sfml26 -LE 'fresh|desktop' -j"$((test_jobs + 1))" --output-on-failure
took "tests on SFML 2.6.2" "$step"
echo "== tests, the system's SFML with sanitizers"
step=$SECONDS
scripts/lib/with-xvfb.sh ctest --test-dir build-asan -j"$test_jobs" --output-on-failure
took "sanitizer tests on the system's SFML" "$step"
echo "== fresh Debian systems ($(scripts/lib/platforms.sh fresh-trees | paste -sd " ")): the .deb, the tarball, the play command"
step=$SECONDS
# The .deb and the tarball are the ones the tests on SFML 2.6.2 made (-FS: not made again).
ctest --test-dir build-sfml26 -L fresh -FS linux-packages -j"$jobs" --output-on-failure
took "fresh-system tests" "$step"
echo "== Wayland desktops: mutter, KWin and sway, and labwc in a fresh Debian 13"
step=$SECONDS
ctest --test-dir build-sfml26 -L desktop -FS linux-packages -j"$jobs" --output-on-failure
took "desktop tests" "$step"
check_nothing_left
took "the whole test command" "$started"
echo "== all tests passed"
