# Sourced by the scripts that need an X server of their own: the one way they start Xvfb.
#
#   start_xvfb [XVFB ARGUMENTS...]   starts a private Xvfb and exports DISPLAY; xvfb_pid names it.
#                                    The screen is 800x800x24 unless the arguments give -screen.
#   stop_xvfb                        stops it again (safe to call twice).
#
# With no -noreset among the arguments the server is in its default configuration, as players
# have it: it resets whenever its last client leaves.
xvfb_pid=""

start_xvfb() {
  local ready screen=(-screen 0 800x800x24) argument
  for argument in "$@"; do
    [ "$argument" = -screen ] && screen=()
  done
  ready=$(mktemp)
  Xvfb -displayfd 5 "${screen[@]}" -nolisten tcp "$@" 5>"$ready" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$ready" ] && break
    sleep 0.05
  done
  if [ ! -s "$ready" ]; then
    rm -f "$ready"
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$ready")"
  export DISPLAY
  rm -f "$ready"
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true # its status is that of the signal
    xvfb_pid=""
  fi
}
