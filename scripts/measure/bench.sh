#!/usr/bin/env bash
# Builds the benchmarks (Release) twice, on Debian's SFML 2.5.1 and on SFML 2.6.2 built from
# source, and runs them in a private Xvfb: the frame rate of every scene beside a bare SFML
# loop (on both versions), start-up time, peak memory and Google Benchmark for the hot paths.
# docs/PERFORMANCE.md says how to read the tables.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--in-xvfb" ]; then
  scripts/install-deps.sh test
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=system -DFUELRUN_BENCH=ON -DFUELRUN_TESTS=OFF
  cmake --build build-bench -j"$(nproc)" --target fuel-run frame-rate-bench hot-paths-bench startup-bench startup-probe
  cmake -S . -B build-bench-sfml26 -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=source -DFUELRUN_BENCH=ON -DFUELRUN_TESTS=OFF
  cmake --build build-bench-sfml26 -j"$(nproc)" --target frame-rate-bench
  exec scripts/with-xvfb.sh "$0" --in-xvfb
fi

cd build-bench
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
echo "== machine"
grep -m1 'model name' /proc/cpuinfo | sed 's/.*: /cpu: /'
echo "cores: $(nproc)"
echo "load average (1, 5, 15 min) at start: $(loadavg)"

# SFML says on standard error that Xvfb cannot sync to a screen; nothing else is expected there.
quiet() { "$@" 2> >(grep -v '^Setting vertical sync not supported' >&2); }

echo
echo "== frame rate: each scene through the scene manager and frame loop, beside a bare SFML loop (SFML 2.5.1)"
quiet bench/frame-rate-bench --console frame-rate-console.log
echo
echo "== the same on SFML 2.6.2"
quiet ../build-bench-sfml26/bench/frame-rate-bench --console ../build-bench-sfml26/frame-rate-console.log
echo
echo "== level one again, its console lines going down a pipe to a reader instead of into a file"
quiet bench/frame-rate-bench --scene LevelOne --frames 3000 --rounds 15 --console >(cat >/dev/null)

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
