#!/bin/bash
# Start-up time and memory of the stopwatch against a bare Qt window with the same three widgets.
#
# Usage: startup.sh PATH-TO-simple-stopwatch PATH-TO-bare-qt-window [RUNS]
#
# Both run RUNS times (default 20), turn about, on one private X server inside one session bus.
# Start-up is the time from launch to the window being viewable; memory is the resident set
# (VmRSS) once the window is up and has settled. Prints the medians and the ratios.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 PATH-TO-simple-stopwatch PATH-TO-bare-qt-window [RUNS]" >&2
  exit 2
fi

# Qt looks for the accessibility bus on the session bus at start: give both programs the same,
# private one rather than the caller's or none.
if [[ -z ${STARTUP_BENCH_SESSION:-} ]]; then
  STARTUP_BENCH_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

stopwatch=$(realpath -e "$1")
bare=$(realpath -e "$2")
runs=${3:-20}
# Long enough for the first paint to have happened, so both are measured with it done.
settle=0.5
# Generous: a loaded machine can take seconds to start Qt.
timeout_us=30000000

tmp=$(mktemp -d)
xvfb_pid=
program=
cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

. "$(dirname "$0")/../../cmake/xvfb.sh"
start_xvfb 1024x768x24 30 || { echo "Xvfb did not start" >&2; exit 1; }

mkdir -m 700 "$tmp/runtime"
unset QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON LC_ALL LC_NUMERIC
export LANG=C.UTF-8 XDG_RUNTIME_DIR=$tmp/runtime

# The wall clock in microseconds, without starting a process.
now_us() { echo "${EPOCHREALTIME/./}"; }

# measure PROGRAM: prints "microseconds-to-viewable KiB-resident" for one run.
measure() {
  local begin shown
  begin=$(now_us)
  "$1" >/dev/null 2>&1 &
  program=$!
  # One question to the server after the other: a few milliseconds apart, fine granularity
  # for a start-up of a hundred or so.
  until xdotool search --onlyvisible --pid "$program" >/dev/null 2>&1; do
    if (($(now_us) - begin > timeout_us)); then
      echo "$1 showed no window" >&2
      exit 1
    fi
    kill -0 "$program" 2>/dev/null || { echo "$1 ended without a window" >&2; exit 1; }
  done
  shown=$(now_us)
  sleep "$settle"
  local rss
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$program/status")
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
  echo "$((shown - begin)) $rss"
}

median() {
  sort -n | awk '{v[NR] = $1}
    END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}

# One run each first, not counted, so that neither pays for a cold disk cache.
measure "$stopwatch" >/dev/null
measure "$bare" >/dev/null
for _ in $(seq "$runs"); do
  measure "$stopwatch" >>"$tmp/stopwatch"
  measure "$bare" >>"$tmp/bare"
done

stopwatch_us=$(cut -d' ' -f1 "$tmp/stopwatch" | median)
stopwatch_kib=$(cut -d' ' -f2 "$tmp/stopwatch" | median)
bare_us=$(cut -d' ' -f1 "$tmp/bare" | median)
bare_kib=$(cut -d' ' -f2 "$tmp/bare" | median)

awk -v runs="$runs" -v sw_us="$stopwatch_us" -v sw_kib="$stopwatch_kib" -v bare_us="$bare_us" \
  -v bare_kib="$bare_kib" 'BEGIN {
  printf "runs: %d each, medians\n", runs
  printf "%-18s %14s %14s\n", "", "start-up (ms)", "memory (KiB)"
  printf "%-18s %14.1f %14d\n", "simple-stopwatch", sw_us / 1000, sw_kib
  printf "%-18s %14.1f %14d\n", "bare-qt-window", bare_us / 1000, bare_kib
  printf "%-18s %13.2fx %13.2fx\n", "ratio", sw_us / bare_us, sw_kib / bare_kib
  printf "%-18s %14s %14s\n", "goal", "<= 1.25x", "<= 1.10x"
}'
