# shellcheck shell=bash
# Sourced by the scripts that drive the real game from outside (scripts/measure/): its window,
# found by the title the game gives it, and waits on what the window shows, never on time.
#
#   game_window_title             the title, read from src/app/GameWindow.cpp, which names it
#   game_window [SECONDS]         prints the game window's id once the server has it
#   wait_for_splash WINDOW        waits until the window shows the studio's logo: the splash is up
#   wait_for_menu WINDOW          waits until the window shows the menu's night sky: the menu is up
#   hover WINDOW X Y              moves the pointer onto the menu's button at X,Y until the button is
#                                 lit: the menu has taken over and takes the click
#
# What each screen shows is the end-to-end harness's rule (tests/e2e/Screen.cpp); the lit button's
# numbers are read from tests/e2e/Screen.hpp, which names them. Each wait
# gives up after 30 s (SECONDS for game_window, default 60), saying what did not come. Needs
# DISPLAY, xdotool and ImageMagick.

game_window_title() {
  local source
  source="$(dirname "${BASH_SOURCE[0]}")/../../src/app/GameWindow.cpp"
  sed -n 's/^const std::string Title = "\(.*\)";$/\1/p' "$source" | grep . ||
    { echo "game-window.sh: no title in $source" >&2; return 1; }
}

game_window() {
  local title
  title=$(game_window_title) || return 1
  timeout "${1:-60}" xdotool search --sync --name "^$title\$" 2>/dev/null | head -n 1 | grep . ||
    { echo "game-window.sh: no window titled '$title' within ${1:-60} s" >&2; return 1; }
}

# pixels WINDOW X Y WIDTH HEIGHT: "R G B" of each pixel of that rectangle of the window, a line each.
pixels() {
  import -window "$1" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3
}

# The logo fades in at the centre; every other screen fills the bottom corner.
splash_shows() {
  pixels "$1" 202 360 1 1 | awk '{ exit !($1 >= 8 || $2 >= 8 || $3 >= 8) }' &&
    pixels "$1" 10 700 1 1 | awk '{ exit !($1 < 8 && $2 < 8 && $3 < 8) }'
}

# The backdrop's night sky beside the buttons: dark, and blue well over red and green.
night_sky_shows() {
  pixels "$1" 60 300 1 1 | awk '{ exit !($3 > 40 && $3 < 120 && $3 > $1 + 20 && $3 > $2 + 20) }'
}

# harness_number NAME: the number of `constexpr int NAME = N;` in tests/e2e/Screen.hpp.
harness_number() {
  local harness
  harness="$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/Screen.hpp"
  sed -n "s/^constexpr int $1 = \([0-9]*\);.*/\1/p" "$harness" | grep . ||
    { echo "game-window.sh: no $1 in $harness" >&2; return 1; }
}

# The harness's rule for a lit button: more than half of the pixels around the spot pressed light.
lit() {
  local width height level
  width=$(harness_number LitWidth) && height=$(harness_number LitHeight) && level=$(harness_number LightLevel) ||
    return 2
  pixels "$1" $(($2 - width / 2)) $(($3 - height / 2)) "$width" "$height" |
    awk -v level="$level" -v half=$((width * height / 2)) \
      '$1 > level && $2 > level && $3 > level { n++ } END { exit !(n > half) }'
}

# until_shown WHAT COMMAND...: runs COMMAND until it succeeds, at most 30 s; then fails naming WHAT.
until_shown() {
  local what=$1 deadline=$((SECONDS + 30))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "game-window.sh: $what did not show within 30 s" >&2
      return 1
    fi
    sleep 0.05 # the pace of the polls
  done
}

wait_for_splash() { until_shown "the splash" splash_shows "$1"; }
wait_for_menu() { until_shown "the menu" night_sky_shows "$1"; }

# A move that comes before the scene has taken over is lost with the scene before it, so the
# pointer moves again, a pixel to and fro on the button, until the button is lit.
hover_step=0
move_onto() { # window x y
  xdotool mousemove --window "$1" $(($2 + hover_step % 2)) "$3"
  hover_step=$((hover_step + 1))
  lit "$@"
}
hover() { until_shown "the button at $2,$3 lit" move_onto "$@"; }
