#!/usr/bin/env bash
# Level one's frame rate on a Wayland desktop, through its Xwayland, beside a bare Xvfb of the
# same size: what the compositor costs the game. The amd64 tarball (the player's file) plays in
# alternating runs, so that a busy moment on the machine weighs on both sides alike. A
# benchmark: it prints figures and asserts nothing.
#
#   scripts/measure/desktop-bench.sh [DESKTOP [ROUNDS [SECONDS]]]
#
#   DESKTOP  mutter, kwin, sway (scripts/lib/desktop.sh; default mutter)
#   ROUNDS   runs on each side (default 5), SECONDS of driving each (default 15)
#
# Needs root (desktop.sh's namespaces) and what ./scripts/test.sh installs; builds the tarball
# with scripts/lib/build-linux.sh into build-linux/ and dist/ when dist/ has none.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
desktop=${1:-mutter} rounds=${2:-5} seconds=${3:-15}
work="$root/build-desktop-bench"

scripts/lib/install-deps.sh --check test
version=$(sed -n 's/^project(FuelRun VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tarball="dist/fuel-run-$version-linux-x86_64.tar.gz"
[ -e "$tarball" ] || scripts/lib/build-linux.sh build-linux dist
rm -rf "$work"
mkdir -p "$work"
tar -xzf "$tarball" -C "$work"
game="$work/fuel-run-$version-linux-x86_64/fuel-run"

# The desktops' output, named in scripts/lib/desktop.sh: the bare Xvfb gets the same.
output=$(sed -n 's/^readonly width=\([0-9]*\) height=\([0-9]*\)$/\1x\2/p' scripts/lib/desktop.sh)
[ -n "$output" ] || { echo "desktop-bench: no output size in scripts/lib/desktop.sh" >&2; exit 1; }

source scripts/lib/xvfb.sh
source scripts/lib/buttons.sh
source scripts/lib/game-window.sh
spot PlayButton play_button
spot OffTheButtons off_the_buttons

server_pid=""
stop_server() {
  stop_xvfb
  if [ -n "$server_pid" ]; then
    # desktop.sh ends whole only by SIGKILL: its PID namespace takes the compositor with it.
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT

wait_for_line() { # file, line
  for _ in $(seq 600); do
    grep -qxF "$2" "$1" && return 0
    sleep 0.1
  done
  echo "desktop-bench: no line '$2' in $1" >&2
  return 1
}

start_side() { # side: xvfb or the desktop
  if [ "$1" = xvfb ]; then
    start_xvfb -screen 0 "${output}x24" -noreset
    unset XAUTHORITY
  else
    local log="$work/$desktop.log"
    scripts/lib/desktop.sh start "$desktop" "$work/$desktop" >"$log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1800); do
      grep -q '^ready ' "$log" && break
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    grep -q '^ready ' "$log" || { echo "desktop-bench: $desktop did not start: $log" >&2; return 1; }
    set -a
    source "$work/$desktop/env"
    set +a
  fi
}

# Frames after a warm-up of 60, until the drive ends: their count and the sum of their frame times.
frames_of_level_one() {
  awk -F' [|] ' '
    $0 == "Changing scene to LevelOne" { driving = 1; next }
    driving && /^Changing scene/ { exit }
    driving && NF == 2 && ++n > 60 { frames++; total += $2 }
    END { printf "%d %.6f\n", frames, total }' "$1"
}

drive() { # side; runs in a subshell of its own, whose exit ends its server
  local log="$work/console.log" pid window status=0
  trap stop_server EXIT
  start_side "$1"
  "$game" >"$log" 2>&1 &
  pid=$!
  wait_for_line "$log" "Changing scene to StudioSplashScreenScene"
  window=$(game_window 60)
  xdotool mousemove --window "$window" "${off_the_buttons[@]}"
  wait_for_splash "$window"
  xdotool key space
  wait_for_line "$log" "Changing scene to MainMenu"
  hover "$window" "${play_button[@]}"
  xdotool click 1
  wait_for_line "$log" "Changing scene to LevelOne"
  sleep "$seconds" # the drive that is measured
  xdotool key Escape
  wait_for_menu "$window"
  xdotool key Escape
  wait "$pid" || status=$?
  stop_server
  [ "$status" -eq 0 ] || { echo "desktop-bench: the game ended with status $status on $1: $log" >&2; return 1; }
  frames_of_level_one "$log"
}

fps() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.1f", (t > 0 ? n / t : 0) }'; }
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "load average (1, 5, 15 min) at start: $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb_rounds="" desktop_rounds="" ratios=""
for round in $(seq "$rounds"); do
  order=(xvfb "$desktop")
  [ $((round % 2)) -eq 1 ] || order=("$desktop" xvfb)
  declare -A rate=()
  for side in "${order[@]}"; do
    read -r n t < <(drive "$side")
    [ "${n:-0}" -gt 0 ] || { echo "desktop-bench: no frames on $side" >&2; exit 1; }
    rate[$side]=$(fps "$n" "$t")
    echo "round $round: $side: $n frames, ${rate[$side]} fps"
  done
  xvfb_rounds+=" ${rate[xvfb]}"
  desktop_rounds+=" ${rate[$desktop]}"
  ratios+=" $(awk -v a="${rate[$desktop]}" -v b="${rate[xvfb]}" 'BEGIN { printf "%.3f", a / b }')"
done
echo
echo "| level one | median fps | fps of each round |"
echo "|---|---|---|"
echo "| bare Xvfb $output | $(echo "$xvfb_rounds" | median) |$xvfb_rounds |"
echo "| $desktop's Xwayland, $output | $(echo "$desktop_rounds" | median) |$desktop_rounds |"
echo
echo "$desktop / bare Xvfb: median of the rounds' ratios $(echo "$ratios" | median) (each round:$ratios)"
echo "load average (1, 5, 15 min) at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
