#!/usr/bin/env bash
# The one place that knows where Debian's Wine lives. Runs Windows programs in the tests' own
# prefix (never the user's: its settings suit a test display only).
#
#   scripts/lib/wine.sh PROGRAM.exe [ARGUMENTS...]   runs it, bounded by FUELRUN_WINE_TIMEOUT
#                                                    seconds (default 900), then stops Wine's
#                                                    helper processes; exits with its status
#   scripts/lib/wine.sh --exec PROGRAM.exe [ARGS...] becomes Wine running it, for callers that
#                                                    watch and stop the process themselves
#   scripts/lib/wine.sh --stop                       stops the prefix's wineserver
#   scripts/lib/wine.sh --prefix [DPI]               makes the prefix unless it is ready, prints
#                                                    its path; safe to call from several tests.
#                                                    With DPI, a prefix of its own whose desktop
#                                                    has that scale (192: Windows' 200%)
#
# The prefix is $WINEPREFIX when set, else $FUELRUN_WINEPREFIX, else build-windows/wine-prefix.
set -euo pipefail
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
root=$(cd "$(dirname "$0")/../.." && pwd)
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them. No Wayland
# driver (Debian 13's Wine has one): the tests' display is X, and it would print its own line.
# No menu builder: it would write the prefix's programs into the user's desktop menus. A caller's
# WINEDLLOVERRIDES come after these (a test's "dinput8=n,b": the copy beside the program first,
# as Windows, which has no builtin copies, looks for it).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winewayland.drv=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
# Mesa's shader cache beside the prefix, not in the home folder of whoever runs the tests.
export MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-$root/build-windows/mesa-cache}

make_prefix() {
  local dpi=${1:-}
  [[ $dpi =~ ^[0-9]*$ ]] || { echo "wine.sh: DPI must be a whole number, not $dpi" >&2; exit 2; }
  local prefix=${FUELRUN_WINEPREFIX:-$root/build-windows/wine-prefix}${dpi:+-${dpi}dpi}
  mkdir -p "$(dirname "$prefix")"
  (
    export WINEPREFIX=$prefix TMPDIR=$prefix.tmp
    mkdir -p "$TMPDIR"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$prefix/.fuelrun-ready" ]; then
      timeout 600 "$wine" wineboot --init >/dev/null 2>&1
      # A crash ends the program with its report on the console, not in a waiting debugger.
      timeout 60 "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
      # No window manager runs in the tests' Xvfb, and Wine would wait two seconds for one to
      # let go of every window it closes.
      timeout 60 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
      # The desktop's scale, as Windows' display settings set it.
      if [ -n "$dpi" ]; then
        timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
      fi
      timeout 60 "$wineserver" -w
      touch "$prefix/.fuelrun-ready"
    fi
  )
  echo "$prefix"
}

case "${1:-}" in
  --prefix)
    make_prefix "${2:-}"
    exit 0
    ;;
esac
WINEPREFIX=${WINEPREFIX:-$(make_prefix)}
export WINEPREFIX
# Wine's own temporary files (wine-*) beside its prefix, where the build folder keeps them,
# not in the machine's /tmp.
export TMPDIR=$WINEPREFIX.tmp
mkdir -p "$TMPDIR"
case "${1:-}" in
  --stop)
    "$wineserver" -k 2>/dev/null || true
    ;;
  --exec)
    shift
    exec "$wine" "$@"
    ;;
  *)
    status=0
    timeout "${FUELRUN_WINE_TIMEOUT:-900}" "$wine" "$@" || status=$?
    "$wineserver" -k 2>/dev/null || true
    exit "$status"
    ;;
esac
