#!/usr/bin/env bash
# Wayland desktops for the tests, headless (no screen, no GPU), each with its Xwayland, which is
# where the game, an X11 program, runs on them; and one X11 tiling window manager on an Xvfb.
#
#   desktop.sh start NAME STATE [SCREEN]
#                                    starts desktop NAME (mutter, kwin, sway, labwc, cage or i3)
#                                    and runs until it is killed; prints "ready DISPLAY" once its
#                                    X server has a window manager, and writes STATE/env for `key`.
#                                    SCREEN (WIDTHxHEIGHT) is i3's Xvfb's screen instead of the
#                                    output's size below
#   desktop.sh key NAME STATE KEY    presses and releases KEY (an X key name: Escape, space,
#                                    Return) through the compositor's own input where it has
#                                    one that works headless, through Xwayland's XTEST otherwise
#   desktop.sh inside NAME STATE     `start` in a PID namespace made by the caller (a fresh
#                                    Debian system's run, for labwc)
#
# Every file of the desktop (its runtime folder, home, caches, sockets) is under STATE and belongs
# to whoever runs this, root or not; every process it starts runs in a PID namespace of its own
# and ends when `start` ends, however it ends. The output (i3's screen) is 1920 x 1080, cage's
# 1280 x 720.
#
#   mutter  GNOME's: --headless --virtual-monitor, a session bus of its own; keys through its
#           remote-desktop interface
#   kwin    KDE Plasma's: --virtual; run from a copy of the binary, as Debian's carries the file
#           capability cap_sys_resource, which a process without it in its bounding set may not
#           exec; keys through XTEST (its fake-input protocol admits only KDE's own programs)
#   sway    wlroots' headless backend, pixman renderer, in a user namespace of its own as the
#           user nobody (it refuses root), who outside is whoever runs this; keys through the
#           virtual-keyboard protocol (wtype)
#   labwc   the same backend and keys (Raspberry Pi OS's desktop, in Debian 13)
#   cage    the kiosk compositor of arcade cabinets and Raspberry Pi kiosks: run as sway, around a
#           program that opens no window, so that the game is the one window it shows, forced to
#           the whole output; keys through XTEST (cage 0.1.4 has no virtual keyboard). Its output
#           is wlroots' headless default, which it offers no way to change
#   i3      the tiling X window manager, on an Xvfb of the desktop's own; keys through XTEST
#
# The X display of sway and cage, run as nobody, admits only the holders of a cookie of its
# own, in STATE/xauthority (STATE/env names it as XAUTHORITY): no other user of the machine may
# connect while the tests run.
set -euo pipefail
script=$(realpath "$0")
readonly width=1920 height=1080
# sway refuses to run as root.
readonly unprivileged_id=65534 # nobody

# COMMAND as the user nobody of a user namespace whose only user is that one, mapped to the user
# running this: its files are this user's, and it may not become root again, as sway checks.
as_unprivileged() {
  unshare --user --map-user="$unprivileged_id" --map-group="$unprivileged_id" -- "$@"
}

fail() {
  echo "desktop: $*" >&2
  exit 1
}

# Waits until COMMAND succeeds, while PID lives.
until_ok() {
  local pid=$1
  shift
  until "$@" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || fail "the compositor ended before it was ready"
    sleep 0.05
  done
}

# The X display whose socket a process of this PID namespace listens on: the compositor's
# Xwayland (other servers on the machine are not in the namespace's /proc). mutter listens on a
# second one for its own services: the public one is the lower.
own_x_display() {
  local inodes
  inodes=$(find /proc/[0-9]*/fd -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n' | sort -u)
  [ -n "$inodes" ] || return 1
  awk 'NR == FNR { own[$1]; next }
       ($7 in own) && $8 ~ /^@?\/tmp\/\.X11-unix\/X[0-9]+$/ { sub(/.*X/, "", $8); print $8 }' \
    <(echo "$inodes") /proc/net/unix | sort -n | awk 'NR == 1 { print ":" $1; found = 1 } END { exit !found }'
}

# The authority file the compositor gave its Xwayland (mutter's), if any.
xwayland_authority() {
  local pid
  for pid in $(pgrep -x Xwayland); do
    tr '\0' '\n' <"/proc/$pid/cmdline" | awk 'previous == "-auth" { print; exit } { previous = $0 }'
  done
}

# A new cookie in STATE/xauthority, for any display number (the server picks it), exported as
# XAUTHORITY for the tests: an X server given this file with -auth admits its holders alone.
new_cookie() {
  local state=$1 cookie
  export XAUTHORITY="$state/xauthority"
  (umask 077 && : >"$XAUTHORITY")
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # FamilyWild, no address, no display number: the entry matches whichever display it is.
  echo "ffff 0000  0000  0012 $(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n') 0010 $cookie" |
    xauth -f "$XAUTHORITY" nmerge -
}

# wlroots' Xwayland with an authority file of its own (new_cookie), given to the Xwayland that
# the compositor starts through WLR_XWAYLAND, a wrapper that adds -auth. Without it, its access
# list would have to name a local user, and as seen from a user namespace in which the
# compositor runs as nobody, every user of the machine is nobody.
xwayland_with_cookie() {
  local state=$1
  new_cookie "$state"
  printf '#!/bin/sh\nexec /usr/bin/Xwayland "$@" -auth %s\n' "$(printf '%q' "$XAUTHORITY")" >"$state/xwayland"
  chmod 0755 "$state/xwayland"
  export WLR_XWAYLAND="$state/xwayland"
}

# Lets the user who runs this in on DISPLAY: through the cookie of wlroots' Xwayland, or the
# authority file mutter gives its own once it runs (a moment after its socket), or else its
# access list.
admit_tests() {
  local name=$1 display=$2
  case "$name" in
    sway | cage) return 0 ;;
  esac
  XAUTHORITY=$(xwayland_authority)
  if [ -n "$XAUTHORITY" ]; then export XAUTHORITY; else unset XAUTHORITY; fi
  if [ "$name" = mutter ] && [ -z "${XAUTHORITY:-}" ]; then return 1; fi
  env DISPLAY="$display" xhost "+si:localuser:$(id -un)"
}

has_window_manager() {
  xprop -display "$1" -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

wayland_socket() {
  local socket
  for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
    case "$socket" in *.lock) continue ;; esac
    [ -S "$socket" ] && { basename "$socket"; return 0; }
  done
  return 1
}

# D-Bus's address of a path: every byte but the plain ones %-escaped (a space is %20).
dbus_path_address() {
  local path=$1 escaped="" character i LC_ALL=C
  for ((i = 0; i < ${#path}; i++)); do
    character=${path:i:1}
    case "$character" in
      [-0-9A-Za-z_/.*]) escaped+=$character ;;
      *) escaped+=$(printf '%%%02x' "'$character") ;;
    esac
  done
  echo "unix:path=$escaped"
}

# The machine's own PID namespace shows kernel threads (kthreadd is its PID 2); one made for the
# desktop shows none, and /proc is its own: every process started here ends with it.
in_own_pid_namespace() {
  ! grep -qx kthreadd /proc/2/comm 2>/dev/null
}

inside() {
  in_own_pid_namespace ||
    fail "inside runs only in a PID namespace made for it (desktop.sh start, or a fresh system's run): it mounts a /tmp of its own and leaves processes that only the namespace's end stops"
  # A /tmp of the desktop's own, in a mount namespace made here for it alone, whoever called:
  # the machine's /tmp is never covered.
  exec unshare --mount --propagation private -- "$script" inside-own-mounts "$@"
}

# The Xwayland of the compositor NAME (process COMPOSITOR), once the tests' X clients may use it:
# sets WAYLAND_DISPLAY, and `display` to its X display.
xwayland() {
  local name=$1 compositor=$2
  until_ok "$compositor" wayland_socket
  export WAYLAND_DISPLAY
  WAYLAND_DISPLAY=$(wayland_socket)
  if [ "$name" = labwc ]; then
    until_ok "$compositor" wlr-randr --output HEADLESS-1 --custom-mode "${width}x$height"
  fi
  until_ok "$compositor" own_x_display
  display=$(own_x_display)
  # The tests' own X clients (xdotool, import) come in as the user who runs the tests.
  until_ok "$compositor" admit_tests "$name" "$display"
}

inside_own_mounts() {
  local name=$1 state=$2 screen=${3:-${width}x$height} compositor display
  mkdir -p "$state"
  state=$(realpath "$state")
  export HOME="$state/home" XDG_RUNTIME_DIR="$state/runtime"
  export XDG_CACHE_HOME="$HOME/.cache" XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  rm -rf "$HOME" "$XDG_RUNTIME_DIR" "$state/env" "$state/xauthority" "$state/xwayland"
  # Its Xwayland's lock file and socket file go to that /tmp, away from the machine's other X
  # servers and the lock files they leave, which sway, not being root, could neither check nor
  # clear, and which the desktop, killed, would leave there in turn. Clients reach the server
  # through its abstract socket, which is the machine's (its network namespace): the display
  # number stays unique. When STATE itself is under /tmp (a fresh system's own /tmp, a test's
  # temporary folder), it is bound into the new one at the same path.
  local own_tmp="$state/.own-tmp"
  mkdir -p "$own_tmp"
  mount -t tmpfs -o mode=1777 tmpfs "$own_tmp"
  case "$state/" in
    /tmp/*) mkdir -p "$own_tmp/${state#/tmp/}" && mount --bind "$state" "$own_tmp/${state#/tmp/}" ;;
  esac
  # Bound (a user's namespace may not move it), with the state under it.
  mount --rbind "$own_tmp" /tmp
  mkdir -m 1777 /tmp/.X11-unix
  # A TMPDIR given from outside (the test command's own folder under /tmp) is hidden by this
  # /tmp: the desktop's programs keep their temporary files here, which end with it.
  export TMPDIR=/tmp
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY
  DBUS_SESSION_BUS_ADDRESS=$(dbus_path_address "$XDG_RUNTIME_DIR/bus")
  export DBUS_SESSION_BUS_ADDRESS
  local wlroots=(env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1)
  case "$name" in
    mutter)
      dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile &
      until_ok $! test -S "$XDG_RUNTIME_DIR/bus"
      mutter --wayland --headless --virtual-monitor "${width}x$height" &
      ;;
    kwin)
      dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile &
      until_ok $! test -S "$XDG_RUNTIME_DIR/bus"
      cp /usr/bin/kwin_wayland "$state/kwin_wayland"
      "$state/kwin_wayland" --virtual --xwayland --width "$width" --height "$height" &
      ;;
    sway)
      xwayland_with_cookie "$state"
      printf 'xwayland force\noutput HEADLESS-1 resolution %sx%s position 0 0\n' "$width" "$height" \
        >"$XDG_CONFIG_HOME/sway.conf"
      as_unprivileged "${wlroots[@]}" sway -c "$XDG_CONFIG_HOME/sway.conf" &
      ;;
    labwc)
      "${wlroots[@]}" labwc &
      ;;
    cage)
      xwayland_with_cookie "$state"
      # It ends when its program does: one that waits for ever keeps it for the tests' windows.
      as_unprivileged "${wlroots[@]}" cage -- sleep infinity &
      ;;
    i3)
      # As a player first has it: Debian's default configuration, which i3's wizard offers, with
      # its bar along the bottom.
      mkdir -p "$XDG_CONFIG_HOME/i3"
      cp /etc/i3/config "$XDG_CONFIG_HOME/i3/config"
      source "$(dirname "$script")/xvfb.sh"
      new_cookie "$state"
      start_xvfb -screen 0 "${screen}x24" -auth "$XAUTHORITY"
      i3 &
      ;;
    *) fail "unknown desktop '$name' (mutter, kwin, sway, labwc, cage or i3)" ;;
  esac
  compositor=$!
  if [ "$name" = i3 ]; then display=$DISPLAY; else xwayland "$name" "$compositor"; fi
  until_ok "$compositor" has_window_manager "$display"
  if [ "$name" = mutter ]; then mutter_keyboard; fi
  # One VARIABLE=VALUE a line, the value as it is, to the line's end (no shell quoting): the tests
  # read it so, and so does `key`.
  printf 'DISPLAY=%s\nXAUTHORITY=%s\nWAYLAND_DISPLAY=%s\nXDG_RUNTIME_DIR=%s\nDBUS_SESSION_BUS_ADDRESS=%s\n' \
    "$display" "${XAUTHORITY:-}" "${WAYLAND_DISPLAY:-}" "$XDG_RUNTIME_DIR" "$DBUS_SESSION_BUS_ADDRESS" >"$state/env"
  echo "ready $display"
  wait "$compositor"
}

# mutter's remote-desktop session, which gives the desktop a virtual keyboard: one for the
# desktop's life, as mutter drops the keys of a session that ends as soon as it has sent them.
# It takes key names from the pipe keys in its runtime folder and answers on keys-sent once
# they are sent.
mutter_keyboard() {
  mkfifo "$XDG_RUNTIME_DIR/keys" "$XDG_RUNTIME_DIR/keys-sent"
  /usr/bin/python3 - "$XDG_RUNTIME_DIR/keys" "$XDG_RUNTIME_DIR/keys-sent" <<'EOF' &
import sys
from gi.repository import Gio, GLib
keysyms = {"Escape": 0xff1b, "Return": 0xff0d, "space": 0x20, "Shift_L": 0xffe1}
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(path, interface, method, arguments=None):
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, "org.gnome.Mutter.RemoteDesktop" + interface,
                         method, arguments, None, Gio.DBusCallFlags.NONE, -1, None)
session = call("/org/gnome/Mutter/RemoteDesktop", "", "CreateSession").unpack()[0]
call(session, ".Session", "Start")
while True:
    with open(sys.argv[1]) as keys:
        names = keys.read().split()
    for name in names:
        for pressed in (True, False):
            call(session, ".Session", "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysyms[name], pressed)))
    with open(sys.argv[2], "w") as sent:
        sent.write(" ".join(names) + "\n")
EOF
}

key() {
  local name=$1 state=$2 key=$3
  local variable value
  while IFS='=' read -r variable value; do
    if [ -n "$value" ]; then export "$variable=$value"; else unset "$variable"; fi
  done <"$state/env"
  case "$name" in
    mutter)
      # As with wtype below: Xwayland can spend the first key of the session on its keymap.
      echo "Shift_L $key" >"$XDG_RUNTIME_DIR/keys"
      read -r _ <"$XDG_RUNTIME_DIR/keys-sent" ;;
    # Xwayland spends the first key of a new virtual keyboard (wtype makes one each time) on
    # taking in its keymap: a Shift goes first, which the game ignores.
    sway | labwc) wtype -k Shift_L -k "$key" ;;
    *) xdotool key "$key" ;;
  esac
}

case "${1:-}" in
  start) shift; [ $# -eq 2 ] || [ $# -eq 3 ] || fail "usage: start NAME STATE [SCREEN]"
    # A user who is not root makes the namespaces in a user namespace in which it is root.
    user=()
    [ "$(id -u)" -eq 0 ] || user=(--user --map-root-user)
    exec unshare "${user[@]}" --pid --fork --kill-child --mount-proc -- "$script" inside "$@" ;;
  inside) shift; [ $# -eq 2 ] || [ $# -eq 3 ] || fail "usage: inside NAME STATE [SCREEN]"; inside "$@" ;;
  inside-own-mounts) shift; inside_own_mounts "$@" ;;
  key) shift; [ $# -eq 3 ] || fail "usage: key NAME STATE KEY"; key "$@" ;;
  *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
