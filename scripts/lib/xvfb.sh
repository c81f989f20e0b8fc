# Sourced by the scripts that need an X server of their own: the one way they start Xvfb.
#
#   start_xvfb [XVFB ARGUMENTS...]   starts a private Xvfb and exports DISPLAY; xvfb_pid names it.
#                                    The screen is 800x800x24 unless the arguments give -screen.
#                                    It admits only the holders of a cookie of its own, which
#                                    XAUTHORITY then names, unless the arguments give -auth.
#   stop_xvfb                        stops it again (safe to call twice).
#   new_authority FILE [--keep]      see below.
#
# With no -noreset among the arguments the server is in its default configuration, as players
# have it: it resets whenever its last client leaves.
xvfb_pid=""
xvfb_authority_folder=""

# Makes FILE anew with one cookie for any display number (the server picks it), and exports it
# as XAUTHORITY: an X server given FILE with -auth admits its holders alone, and no other user
# of the machine. With --keep, the entries of the XAUTHORITY before it come first, so that the
# displays it served still admit whoever runs on; the new server admits those too.
new_authority() {
  local file=$1 keep=${2:-} cookie
  (umask 077 && : >"$file")
  if [ "$keep" = --keep ] && [ -r "${XAUTHORITY:-}" ]; then
    xauth -f "$XAUTHORITY" nlist 2>/dev/null | xauth -f "$file" nmerge - 2>/dev/null || true
  fi
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # nlist's form: family ffff (FamilyWild), an empty address and display number, the protocol's name.
  echo "ffff 0000  0000  0012 $(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n') 0010 $cookie" |
    xauth -f "$file" nmerge -
  export XAUTHORITY=$file
}

start_xvfb() {
  local ready screen=(-screen 0 800x800x24) authority=(-auth) argument
  for argument in "$@"; do
    [ "$argument" = -screen ] && screen=()
    [ "$argument" = -auth ] && authority=()
  done
  if [ ${#authority[@]} -gt 0 ]; then
    xvfb_authority_folder=$(mktemp -d)
    new_authority "$xvfb_authority_folder/xauthority" --keep
    authority+=("$XAUTHORITY")
  fi
  ready=$(mktemp)
  Xvfb -displayfd 5 "${screen[@]}" -nolisten tcp "${authority[@]}" "$@" 5>"$ready" >/dev/null 2>&1 &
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
  if [ -n "$xvfb_authority_folder" ]; then
    rm -rf "$xvfb_authority_folder"
    xvfb_authority_folder=""
  fi
}
