#!/usr/bin/env bash
# The Linux downloads are reproducible: built a second time, from the same source in another
# build folder (whose path holds a space), they are the same bytes as the first build's. When
# they differ, names the first file inside that differs, and how.
#
#   tests/release/reproducible-downloads.sh FIRST_DIST REBUILD_DIR
#
# FIRST_DIST holds the first build's .deb and tarball (scripts/lib/build-linux.sh's DIST_DIR);
# the second build goes into REBUILD_DIR, made anew. Both builds need the same SOURCE_DATE_EPOCH,
# or both none (then both take the last commit's time).
set -euo pipefail
[ $# -eq 2 ] || { sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
first=$(realpath "$1")
again=$(realpath -m "$2")
source=$(cd "$(dirname "$0")/../.." && pwd)
case "$again" in *" "*) ;; *) echo "reproducible: the second build's folder must hold a space: $again" >&2; exit 2 ;; esac

rm -rf "$again"
mkdir -p "$again"
log="$again/build.log"
if ! "$source/scripts/lib/build-linux.sh" "$again/build" "$again/dist" >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "reproducible: the second build failed (log: $log)"
  exit 1
fi
mapfile -t downloads < <(tail -n 2 "$log")

work="$again/compare"
# The first difference between two unpacked trees A and B: a name, a mode, an owner or a time
# (from tar's listing), or a file's bytes.
first_difference_in_tar() {
  local label=$1 a=$2 b=$3 line
  mkdir -p "$work/a" "$work/b"
  tar -tv --full-time -f "$a" >"$work/a.list"
  tar -tv --full-time -f "$b" >"$work/b.list"
  if ! cmp -s "$work/a.list" "$work/b.list"; then
    line=$(cmp "$work/a.list" "$work/b.list" | sed -n 's/.* line \([0-9]*\)$/\1/p' || true)
    echo "  $label: the entry lists differ at entry $line:"
    echo "    first:  $(sed -n "${line}p" "$work/a.list")"
    echo "    second: $(sed -n "${line}p" "$work/b.list")"
    return
  fi
  tar -x -C "$work/a" -f "$a"
  tar -x -C "$work/b" -f "$b"
  local name
  while IFS= read -r name; do
    if [ -f "$work/a/$name" ] && ! cmp -s "$work/a/$name" "$work/b/$name"; then
      echo "  $label: $name differs: $(cmp "$work/a/$name" "$work/b/$name" 2>&1 | sed 's|.*differ: ||')"
      return
    fi
  done < <(tar -t -f "$a")
  echo "  $label: the same entries and contents; the archive's own bytes differ (compression)"
}

first_difference_in_deb() {
  local a=$1 b=$2 member
  mkdir -p "$work/deb-a" "$work/deb-b"
  (cd "$work/deb-a" && ar x "$a")
  (cd "$work/deb-b" && ar x "$b")
  if [ "$(ar t "$a")" != "$(ar t "$b")" ]; then
    echo "  members differ: $(ar t "$a" | tr '\n' ' ')against $(ar t "$b" | tr '\n' ' ')"
    return
  fi
  for member in $(ar t "$a"); do
    if ! cmp -s "$work/deb-a/$member" "$work/deb-b/$member"; then
      case "$member" in
        *.tar*) first_difference_in_tar "$member" "$work/deb-a/$member" "$work/deb-b/$member" ;;
        *) echo "  $member differs" ;;
      esac
      return
    fi
  done
  echo "  every member is the same; the ar archive's own headers differ"
}

status=0
for second in "${downloads[@]}"; do
  name=$(basename "$second")
  one="$first/$name"
  if [ ! -e "$one" ]; then
    echo "reproducible: the first build has no $name in $first"
    status=1
  elif cmp -s "$one" "$second"; then
    echo "same bytes: $name ($(sha256sum <"$one" | cut -c1-16)…)"
  else
    echo "DIFFERENT: $name"
    rm -rf "$work"
    mkdir -p "$work"
    case "$name" in
      *.deb) first_difference_in_deb "$one" "$second" ;;
      *) first_difference_in_tar "$name" "$one" "$second" ;;
    esac
    status=1
  fi
done
[ ${#downloads[@]} -eq 2 ] || { echo "reproducible: the second build did not name two downloads"; status=1; }
exit "$status"
