# shellcheck shell=bash
# Sourced by the scripts that drive the real game from outside (scripts/measure/): its window,
# found by the title the game gives it, and waits on what the window shows, never on time.
#
#   game_window_title             the title the game gives its window
#   game_window [SECONDS]         prints the game window's id once the server has it
#   wait_for_splash WINDOW        waits until the window shows the studio's logo: the splash is up
#   wait_for_menu WINDOW          waits until the window shows the menu's night sky: the menu is up
#   hover WINDOW X Y              moves the pointer onto the menu's button at X,Y until the button is
#                                 lit: the menu has taken over and takes the click
#
# What each screen shows is the end-to-end harness's rule (tests/e2e/Screen.cpp); the title and
# the lit button's numbers come from facts.env, which names them for the game and its tests too.
# Each wait gives up after 30 s (SECONDS for game_window, default 60), saying what did not come.
# Needs DISPLAY, xdotool and ImageMagick.

# shellcheck source=SCRIPTDIR/../../facts.env
. "$(dirname "${BASH_SOURCE[0]}")/../../facts.env" || return 1

game_window_title() {
  echo "$FUELRUN_WINDOW_TITLE"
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

# The harness's rule for a lit button: more than half of the pixels around the spot pressed light.
lit() {
  local width=$FUELRUN_LIT_WIDTH height=$FUELRUN_LIT_HEIGHT
  pixels "$1" $(($2 - width / 2)) $(($3 - height / 2)) "$width" "$height" |
    awk -v level="$FUELRUN_LIGHT_LEVEL" -v half=$((width * height / 2)) \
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
