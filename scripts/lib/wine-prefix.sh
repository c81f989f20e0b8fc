#!/usr/bin/env bash
# Makes the Wine prefix that the tests run the Windows build in, unless it is ready already,
# and prints its path. Safe to call from several tests at once.
#
#   scripts/wine-prefix.sh        the prefix is $FUELRUN_WINEPREFIX, else build-windows/wine-prefix
#
# It is a prefix of its own, never the user's: its settings suit a test display only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${FUELRUN_WINEPREFIX:-$root/build-windows/wine-prefix}
wine=/usr/lib/wine/wine64
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -e "$prefix/.fuelrun-ready" ]; then
  timeout 600 "$wine" wineboot --init >/dev/null 2>&1
  # A crash ends the program with its report on the console, not in a waiting debugger.
  timeout 60 "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
  # No window manager runs in the tests' Xvfb, and Wine would wait two seconds for one to
  # let go of every window it closes.
  timeout 60 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  timeout 60 /usr/lib/wine/wineserver -w
  touch "$prefix/.fuelrun-ready"
fi
echo "$prefix"
