#!/usr/bin/env bash
# Plays through every screen of the real game in a private Xvfb and saves what a player
# sees into docs/screenshots/: the splash, the menu (plain and with "Play" hovered), the
# tutorial's lesson steps, level one in progress, an animated drive and the end screen.
#
#   scripts/measure/screenshots.sh [build-dir]      (default: build; the game must be built)
#
# Needs Xvfb, xdotool and ImageMagick (./scripts/test.sh installs them). Safe to run
# again: every picture is rewritten. A screen that does not come (a level the build lacks, a
# drive that does not end) fails the script.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/xvfb.sh
source scripts/lib/buttons.sh
source scripts/lib/game-window.sh
root=$(pwd)
build=$(cd "${1:-build}" && pwd)
out="$root/docs/screenshots"
[ -x "$build/fuel-run" ] || { echo "screenshots: no game at $build/fuel-run; build it first" >&2; exit 1; }
scripts/lib/install-deps.sh --check test
mkdir -p "$out"
work=$(mktemp -d)
log="$work/console.log"
game=""

cleanup() {
  if [ -n "$game" ]; then
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true # killed: not a failure of its own
  fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# ---------------------------------------------------------------- display and game
# A server in its default configuration, as players have it: it resets when its last client
# leaves, so nothing of ours connects before the game's first console line (its window is
# open by then).
start_xvfb

(cd "$build" && exec ./fuel-run) >"$log" 2>"$work/errors.log" &
game=$!
started=$(date +%s.%N)

for _ in $(seq 200); do
  [ -s "$log" ] && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.05
done
[ -s "$log" ] || { echo "screenshots: the game did not start: $(tail -n1 "$work/errors.log")" >&2; exit 1; }

window=$(game_window 10) || { echo "screenshots: the game window did not appear" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT

# ---------------------------------------------------------------- helpers
lines() { wc -l <"$log"; }

# wait_line FROM TEXT SECONDS: waits for a console line equal to TEXT after line FROM.
wait_line() {
  local from=$1 text=$2 seconds=$3 waited=0
  until tail -n +"$((from + 1))" "$log" | grep -qxF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge "$((seconds * 10))" ] || ! kill -0 "$game" 2>/dev/null; then
      return 1
    fi
  done
}

# line_after FROM TEXT: true when TEXT was printed after line FROM.
line_after() { tail -n +"$(($1 + 1))" "$log" | grep -qxF -- "$2"; }

shot() {
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
  echo "screenshots: $1.png"
}

move() { xdotool mousemove --window "$window" "$1" "$2"; }
click() { xdotool click 1; }
key() { xdotool key "$1"; }

calc() { awk "BEGIN { print ($1) }"; }

# sleep_from T SECONDS: sleeps until SECONDS after the moment T (from date +%s.%N).
sleep_from() {
  local left
  left=$(calc "$1 + $2 - $(date +%s.%N)")
  if [ "$(calc "$left > 0")" = 1 ]; then sleep "$left"; fi
}

# fail MESSAGE: ends the script, saying why.
fail() {
  echo "screenshots: $1" >&2
  exit 1
}

# start_from_menu SCENE X Y: starts SCENE from the menu button at (X, Y), or fails.
start_from_menu() {
  local scene=$1 x=$2 y=$3 before
  move 20 700 && hover "$window" "$x" "$y"
  before=$(lines)
  click
  wait_line "$before" "Changing scene to $scene" 5 || fail "the button at $x, $y did not ask for \"$scene\""
  sleep 0.3
  if line_after "$before" "Scene not found?"; then
    fail "the game has no \"$scene\""
  fi
}

spot TutorialButton tutorial_button
spot PlayButton play_button

# ---------------------------------------------------------------- the splash and the menu
move 202 700 # the pointer inside the window gives it the keyboard
sleep_from "$started" 2.3
shot splash

before=$(lines)
key space
wait_line "$before" "Changing scene to MainMenu" 5
wait_for_menu "$window"
shot menu
hover "$window" "${play_button[@]}"
shot menu-hover

# ---------------------------------------------------------------- the tutorial
start_from_menu DebugLevelScene "${tutorial_button[@]}"
entered=$(date +%s.%N)
move 133 360 # between the hand-placed wall and cone: no rewind spoils the pictures
for step in 1 2 3; do
  # the lesson moves on at 8.75, 16.25 and 23.75 seconds of driving
  sleep_from "$entered" "$(calc "5 + 7.5 * ($step - 1)")"
  shot "tutorial-$step"
done
before=$(lines)
key Escape
wait_line "$before" "Changing scene to MainMenu" 5
wait_for_menu "$window"

# ---------------------------------------------------------------- level one and the end screen
start_from_menu LevelOne "${play_button[@]}"
before=$(lines)
sleep 5
shot level-one

# An animated drive, the car weaving across the road: frames as fast as they can be
# taken, played back at the pace they were taken, at half size to keep the file small.
frames=30
first=$(date +%s.%N)
for i in $(seq 0 $((frames - 1))); do
  move "$(calc "int(202 + 120 * sin($i / 5))")" 360
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/frame-$(printf %03d "$i").png"
done
delay=$(calc "int(($(date +%s.%N) - $first) * 100 / $frames + 0.5)") # hundredths of a second
convert -delay "$delay" -loop 0 "$work"/frame-*.png -sample 50% -layers Optimize "$out/drive.gif"
echo "screenshots: drive.gif"

move 202 360
wait_line "$before" "Changing scene to TutorialOverScene" 180 || fail "the drive did not end in time; no end screen"
sleep 0.5
move 20 700
sleep 0.2
shot end

# ---------------------------------------------------------------- leave
before=$(lines)
key Escape
wait_line "$before" "Changing scene to MainMenu" 5 || true
wait_for_menu "$window"
key Escape
wait "$game" && status=0 || status=$?
game=""
[ "$status" -eq 0 ] || { echo "screenshots: the game ended with status $status" >&2; exit 1; }
echo "screenshots: done, in docs/screenshots/"
