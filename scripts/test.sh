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

# ---- Nothing left in /tmp: every program of the run keeps its temporary files in a folder of
# the run's own, which must be empty at the end; what ignores TMPDIR (X servers' sockets and
# lock files, above all) shows in /tmp's listing, which must be as it was.
# What this user owns in /tmp and in its X socket folder, one path a line.
tmp_listing() {
  find /tmp /tmp/.X11-unix -mindepth 1 -maxdepth 1 -user "$(id -u)" 2>/dev/null | sort
}
# A path of /tmp that a process still running holds as its own, which is not this run's leftover
# but another program's, and goes with it: an X server's socket or lock file, a file open.
held_by_a_live_process() {
  local path=$1 number
  case "$path" in
    # A server listens on its display's socket (the pid in a lock file may be another PID
    # namespace's).
    /tmp/.X11-unix/X* | /tmp/.X*-lock)
      number=${path#/tmp/.X11-unix/X}
      number=${number#/tmp/.X}
      number=${number%-lock}
      grep -q "/tmp/.X11-unix/X$number\$" /proc/net/unix ;;
    *) [ -n "$(find /proc/[0-9]*/fd -mindepth 1 -maxdepth 1 \( -lname "$path" -o -lname "$path/*" \) -print -quit 2>/dev/null)" ] ;;
  esac
}
tmp_before=$(tmp_listing)
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/fuelrun-test.XXXXXX")
# Like /tmp, open to the user that the user test makes, whose folder is made here.
chmod 1777 "$run_tmp"
trap 'rm -rf "$run_tmp"' EXIT
export TMPDIR=$run_tmp
# What is new in /tmp since the start and no running program holds.
new_in_tmp() {
  local path
  while IFS= read -r path; do
    if [ -n "$path" ] && [ -e "$path" ] && [ "$path" != "$run_tmp" ] && ! held_by_a_live_process "$path"; then
      echo "$path"
    fi
  done < <(comm -13 <(echo "$tmp_before") <(tmp_listing))
}
# Fails the run if anything it made is left.
check_nothing_left() {
  local left
  left=$(find "$run_tmp" -mindepth 1 -maxdepth 1 2>/dev/null)
  # Other programs of this user beside the run (a compiler's files, say) come and go in /tmp in
  # a moment; what the run left stays: it is what is still there after 10 s of looking.
  local deadline=$((SECONDS + 10)) new
  new=$(new_in_tmp)
  while [ -n "$new" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    new=$(comm -12 <(echo "$new") <(new_in_tmp))
  done
  left+=$'\n'$new
  left=$(echo "$left" | sed '/^$/d')
  [ -z "$left" ] || { printf '== FAILED: the run left these temporary files:\n%s\n' "$left"; return 1; }
  rmdir "$run_tmp"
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
# However the run ends: the bootstrap stopped, and the fresh systems that a killed test left
# removed (their files belong to the systems' users, which a plain rm cannot remove).
leave_nothing() {
  kill -- -"$fresh_bootstrap" 2>/dev/null || true
  wait "$fresh_bootstrap" 2>/dev/null || true
  # The systems and mmdebstrap's trees (folders), and the halves of tarballs that a killed
  # bootstrap was writing.
  local systems=(build-fresh/*/ build-fresh/.*.??????.tar)
  for system in "${systems[@]}"; do
    if [ -e "$system" ]; then scripts/lib/fresh-debian.sh clean "$system"; fi
  done
  rm -rf "$run_tmp"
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
fresh_status=0
ctest --test-dir build-sfml26 -L fresh -FS linux-packages -j"$jobs" --output-on-failure || fresh_status=$?
[ "$fresh_status" -eq 0 ] || exit "$fresh_status"
took "fresh-system tests" "$step"
echo "== Wayland desktops: mutter, KWin and sway, and labwc in a fresh Debian 13"
step=$SECONDS
desktop_status=0
ctest --test-dir build-sfml26 -L desktop -FS linux-packages -j"$jobs" --output-on-failure || desktop_status=$?
[ "$desktop_status" -eq 0 ] || exit "$desktop_status"
took "desktop tests" "$step"
check_nothing_left
took "the whole test command" "$started"
echo "== all tests passed"
