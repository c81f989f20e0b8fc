# Sourced by the scripts that click the game's buttons: they press the spots the end-to-end
# tests press, read from the one place that names them, tests/e2e/Screen.hpp.
#
#   spot NAME ARRAY    sets ARRAY to (X Y) from `constexpr Spot NAME{X, Y};` there,
#                      e.g. spot PlayButton play && xdotool mousemove "${play[@]}"

spot() {
  local harness found
  harness="$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/Screen.hpp"
  found=$(sed -n "s/^constexpr Spot $1{\([0-9]*\), \([0-9]*\)};.*/\1 \2/p" "$harness")
  [ -n "$found" ] || { echo "buttons.sh: no spot $1 in $harness" >&2; return 1; }
  read -ra "$2" <<<"$found"
}
