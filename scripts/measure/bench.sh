#!/usr/bin/env bash
# Builds the benchmarks (Release) twice, on Debian's SFML and on the SFML release that
# cmake/Dependencies.cmake names, built from source, and runs them in a private Xvfb: the frame rate of every scene beside a bare SFML
# loop (on both versions), start-up time, peak memory and Google Benchmark for the hot paths.
# With --windows it prints instead the frame rate of level one played by the Windows build
# under Wine beside the two native builds. docs/PERFORMANCE.md says how to read the tables.
#
#   scripts/measure/bench.sh                              every native table
#   scripts/measure/bench.sh --windows [ROUNDS [SECONDS]] the Wine table: default 6 rounds,
#                                                         15 seconds of driving each
#
# Needs what ./scripts/test.sh installs.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
# The two SFML versions, as the builds take them: Debian's, and the one built from source.
system_sfml=$(pkg-config --modversion sfml-graphics)
source_sfml=$(sed -n 's/^set(FUELRUN_SFML_SOURCE_VERSION \([0-9.]*\))$/\1/p' cmake/Dependencies.cmake)
[ -n "$source_sfml" ] || { echo "bench: no FUELRUN_SFML_SOURCE_VERSION in cmake/Dependencies.cmake" >&2; exit 1; }

build_native() {
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=system -DFUELRUN_BENCH=ON -DFUELRUN_TESTS=OFF
  cmake --build build-bench -j"$(nproc)" --target fuel-run frame-rate-bench hot-paths-bench startup-bench startup-probe
  cmake -S . -B build-bench-sfml26 -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=source -DFUELRUN_BENCH=ON -DFUELRUN_TESTS=OFF
  cmake --build build-bench-sfml26 -j"$(nproc)" --target fuel-run frame-rate-bench
}

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

native_tables() {
  cd build-bench
  echo "== machine"
  grep -m1 'model name' /proc/cpuinfo | sed 's/.*: /cpu: /'
  echo "cores: $(nproc)"
  echo "load average (1, 5, 15 min) at start: $(loadavg)"

  # SFML says on standard error that Xvfb cannot sync to a screen; nothing else is expected there.
  quiet() { "$@" 2> >(grep -v '^Setting vertical sync not supported' >&2); }

  echo
  echo "== frame rate: each scene through the scene manager and frame loop, beside a bare SFML loop (SFML $system_sfml)"
  quiet bench/frame-rate-bench --console frame-rate-console.log
  echo
  echo "== the same on SFML $source_sfml"
  quiet ../build-bench-sfml26/bench/frame-rate-bench --console ../build-bench-sfml26/frame-rate-console.log
  echo
  echo "== level one again, its console lines going down a pipe to a reader instead of into a file"
  quiet bench/frame-rate-bench --scene LevelOne --frames 3000 --rounds 15 --console >(cat >/dev/null)

  echo
  echo "== level one at 200% on a 3840 x 2160 screen: the game's picture laid over its 810 x 1440 window in"
  echo "   2 x 2 blocks, beside a bare loop drawing through a view at that scale (SFML $system_sfml, then $source_sfml)"
  (
    source "$root/scripts/lib/xvfb.sh"
    trap stop_xvfb EXIT
    start_xvfb -noreset -screen 0 3840x2160x24
    quiet bench/frame-rate-bench --scene LevelOne --frames 3000 --rounds 30 --scale 2 --console /dev/null
    quiet ../build-bench-sfml26/bench/frame-rate-bench --scene LevelOne --frames 3000 --rounds 30 --scale 2 \
      --console /dev/null
  )

  echo
  echo "== peak resident memory of each side alone, all five scenes"
  quiet bench/frame-rate-bench --frames 500 --rounds 1 --only game --console /dev/null | tail -n 1
  quiet bench/frame-rate-bench --frames 500 --rounds 1 --only bare --console /dev/null | tail -n 1

  echo
  echo "== start-up"
  quiet bench/startup-bench ./fuel-run bench/startup-probe 7 || echo "(some start-up runs failed: see the warning above)"

  echo
  echo "== hot paths (Google Benchmark)"
  bench/hot-paths-bench --benchmark_min_time=0.5

  echo
  echo "load average (1, 5, 15 min) at the end: $(loadavg)"
}

windows_table() {
  local rounds=$1 seconds=$2
  WINEPREFIX=$(scripts/lib/wine.sh --prefix)
  export WINEPREFIX WINEDEBUG=-all
  windows_folder=$(dirname "$(find build-windows/bench -name fuel-run.exe)")

  # name | folder to start in | command
  builds=(
    "Linux, SFML $system_sfml (Debian)|build-bench|./fuel-run"
    "Linux, SFML $source_sfml (static)|build-bench-sfml26|./fuel-run"
    "Windows under Wine 8.0, SFML $source_sfml (static)|$windows_folder|$root/scripts/lib/wine.sh --exec fuel-run.exe"
  )

  source "$root/scripts/lib/buttons.sh"
  source "$root/scripts/lib/game-window.sh"
  spot PlayButton play_button
  spot OffTheButtons off_the_buttons

  wait_for_line() { # file, line
    for _ in $(seq 600); do
      tr -d '\r' <"$1" | grep -qxF "$2" && return 0
      sleep 0.1
    done
    echo "bench --windows: no line '$2'" >&2
    return 1
  }

  # Frames after the warm-up, until the drive ends: their count and the sum of their frame
  # times; then the count of all the drive's frames.
  frames_of_level_one() {
    tr -d '\r' <"$1" | awk -F' [|] ' '
      $0 == "Changing scene to LevelOne" { driving = 1; next }
      driving && /^Changing scene/ { exit }
      driving && NF == 2 && ++n > 60 { frames++; total += $2 }
      END { printf "%d %.6f %d\n", frames, total, n }'
  }

  # CPU time of a process so far, all its threads (the software renderer's too), in clock ticks.
  cpu_ticks() {
    [ -n "$1" ] && [ -r "/proc/$1/stat" ] || { echo 0; return; }
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
  }

  # The wineserver of our prefix: it does part of every Windows program's work under Wine.
  wine_server() {
    local candidate
    for candidate in $(pgrep -x wineserver64; pgrep -x wineserver); do
      if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        echo "$candidate"
        return 0
      fi
    done
    return 0 # none: a Linux build
  }

  # Prints: frames after the warm-up, their total time, all frames, and the CPU ticks of the
  # game process and of the wineserver while the car drove.
  drive() { # folder, command
    local folder=$1 command=$2 log pid window server game0 server0 game1 server1
    log=$(mktemp)
    (cd "$folder" && exec $command) >"$log" 2>&1 &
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
    server=$(wine_server)
    game0=$(cpu_ticks "$pid") server0=$(cpu_ticks "$server")
    sleep "$seconds"
    game1=$(cpu_ticks "$pid") server1=$(cpu_ticks "$server")
    xdotool key Escape
    wait_for_menu "$window"
    xdotool key Escape
    local status=0
    wait "$pid" || status=$?
    scripts/lib/wine.sh --stop
    if [ "$status" -ne 0 ]; then
      echo "bench --windows: $command ended with status $status; its console: $log" >&2
      return 1
    fi
    echo "$(frames_of_level_one "$log") $((game1 - game0)) $((server1 - server0))"
    rm -f "$log"
  }

  fps() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.1f", (t > 0 ? n / t : 0) }'; }

  ticks_per_second=$(getconf CLK_TCK)
  cpu_ms_per_frame() { # ticks, frames
    awk -v t="$1" -v n="$2" -v hz="$ticks_per_second" 'BEGIN { printf "%.2f", t * 1000 / hz / n }'
  }

  echo "load average (1, 5, 15 min) at start: $(loadavg)"
  declare -A frames total per_round all_frames game_ticks server_ticks
  for round in $(seq "$rounds"); do
    order=("${builds[@]}")
    if [ $((round % 2)) -eq 0 ]; then
      order=()
      for ((i = ${#builds[@]} - 1; i >= 0; i--)); do order+=("${builds[i]}"); done
    fi
    for build in "${order[@]}"; do
      IFS='|' read -r name folder command <<<"$build"
      read -r n t all game server < <(drive "$folder" "$command") || true
      [ "${n:-0}" -gt 0 ] || { echo "bench --windows: no frames from $name" >&2; exit 1; }
      frames[$name]=$((${frames[$name]:-0} + n))
      total[$name]=$(awk -v a="${total[$name]:-0}" -v b="$t" 'BEGIN { printf "%.6f", a + b }')
      per_round[$name]+=" $(fps "$n" "$t")"
      all_frames[$name]=$((${all_frames[$name]:-0} + all))
      game_ticks[$name]=$((${game_ticks[$name]:-0} + game))
      server_ticks[$name]=$((${server_ticks[$name]:-0} + server))
      echo "round $round: $name: $n frames, $(fps "$n" "$t") fps," \
        "CPU $(cpu_ms_per_frame "$((game + server))" "$all") ms per frame"
    done
  done

  # Ratios to the native build on the same SFML: of the totals, and the median of the rounds'
  # own ratios (the builds of one round run within a minute of each other, so a busy moment
  # on the machine weighs on all of them alike).
  IFS='|' read -r reference _ _ <<<"${builds[1]}"
  ratios() { # fps of each round, fps of the reference in each round
    awk -v a="$1" -v b="$2" 'BEGIN {
      n = split(a, x, " "); split(b, y, " ")
      for (i = 1; i <= n; i++) r[i] = x[i] / y[i]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
      median = n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
      printf "%.3f | %.3f - %.3f", median, r[1], r[n] }'
  }

  echo
  echo "| build | frames | fps | / $reference | median of rounds | rounds min - max | CPU ms per frame (game + wineserver) |"
  echo "|---|---|---|---|---|---|---|"
  for build in "${builds[@]}"; do
    IFS='|' read -r name _ _ <<<"$build"
    total_ratio=$(awk -v a="${frames[$name]}" -v b="${total[$name]}" -v c="${frames[$reference]}" -v d="${total[$reference]}" \
      'BEGIN { printf "%.3f", (a / b) / (c / d) }')
    cpu="$(cpu_ms_per_frame "${game_ticks[$name]}" "${all_frames[$name]}")"
    [ "${server_ticks[$name]}" -eq 0 ] || cpu+=" + $(cpu_ms_per_frame "${server_ticks[$name]}" "${all_frames[$name]}")"
    echo "| $name | ${frames[$name]} | $(fps "${frames[$name]}" "${total[$name]}") | $total_ratio |" \
      "$(ratios "${per_round[$name]}" "${per_round[$reference]}") | $cpu |"
  done
  echo
  for build in "${builds[@]}"; do
    IFS='|' read -r name _ _ <<<"$build"
    echo "fps of each round, $name:${per_round[$name]}"
  done
  echo "load average (1, 5, 15 min) at the end: $(loadavg)"
}

if [ "${1:-}" = --in-xvfb ]; then
  shift
  if [ "${1:-}" = --windows ]; then
    windows_table "${2:-6}" "${3:-15}"
  else
    native_tables
  fi
  exit 0
fi

scripts/lib/install-deps.sh --check test
build_native
if [ "${1:-}" = --windows ]; then
  zip=$(scripts/lib/build-windows.sh build-windows/dist | tail -n 1)
  rm -rf build-windows/bench && mkdir -p build-windows/bench
  unzip -q "$zip" -d build-windows/bench
fi
exec scripts/lib/with-xvfb.sh --noreset "$root/scripts/measure/bench.sh" --in-xvfb "$@"
