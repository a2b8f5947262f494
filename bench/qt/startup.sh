#!/bin/bash
# Start-up time and memory of the stopwatch against a bare Qt window with the same three widgets.
#
# Usage: startup.sh PATH-TO-first-frame PATH-TO-simple-stopwatch PATH-TO-bare-qt-window [RUNS]
#
# Both run RUNS times (default 21), turn about, on one private X server inside one session bus.
# For each run first-frame reports the time from launch to the window being mapped, the time
# from launch to the first complete frame (paints covering the whole window), and the peak
# resident memory (VmHWM) once the window has settled. Prints the medians, the ratios and the
# goals of bench/startup-goals.txt, then the cost of the stopwatch's check of the buses on that
# bus (session-bus-check, beside the probe), which its figures include, and its cost once an
# accessibility bus's launcher runs there with accessibility on.
set -euo pipefail

if [[ $# -lt 3 ]]; then
  echo "usage: $0 PATH-TO-first-frame PATH-TO-simple-stopwatch PATH-TO-bare-qt-window [RUNS]" >&2
  exit 2
fi

# Qt looks for the accessibility bus on the session bus at start: give both programs the same,
# private one rather than the caller's or none.
if [[ -z ${STARTUP_BENCH_SESSION:-} ]]; then
  STARTUP_BENCH_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

probe=$(realpath -e "$1")
stopwatch=$(realpath -e "$2")
bare=$(realpath -e "$3")
runs=${4:-21}

# goal NAME: the value of a goal in the goals file.
goals=$(dirname "$0")/../startup-goals.txt
goal() {
  awk -v name="$1" '$1 == name { print $2; found = 1 } END { exit !found }' "$goals" ||
    { echo "no goal $1 in $goals" >&2; exit 1; }
}
map_goal=$(goal linux-map-ratio)
frame_goal=$(goal linux-frame-ratio)
memory_goal=$(goal linux-memory-ratio)

tmp=$(mktemp -d)
. "$(dirname "$0")/../../cmake/xvfb.sh"
xvfb_pid=
launcher_pid=
cleanup() {
  stop_xvfb
  # The launcher leads a process group of its own, with its bus daemon in it.
  [[ -n $launcher_pid ]] && kill -- -"$launcher_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

start_xvfb 1024x768x24 30 || { echo "Xvfb did not start" >&2; exit 1; }

mkdir -m 700 "$tmp/runtime"
unset QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON LC_ALL LC_NUMERIC
export LANG=C.UTF-8 XDG_RUNTIME_DIR=$tmp/runtime

median() {
  sort -n | awk '{v[NR] = $1}
    END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}

# One run each first, not counted, so that neither pays for a cold disk cache.
"$probe" "$stopwatch" >/dev/null
"$probe" "$bare" >/dev/null
for _ in $(seq "$runs"); do
  "$probe" "$stopwatch" >>"$tmp/stopwatch"
  "$probe" "$bare" >>"$tmp/bare"
done

# column FILE N: the median of the Nth figure of every run.
column() { cut -d' ' -f"$2" "$1" | median; }

awk -v runs="$runs" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
  -v sw_map="$(column "$tmp/stopwatch" 1)" -v sw_frame="$(column "$tmp/stopwatch" 2)" \
  -v sw_kib="$(column "$tmp/stopwatch" 3)" -v bare_map="$(column "$tmp/bare" 1)" \
  -v bare_frame="$(column "$tmp/bare" 2)" -v bare_kib="$(column "$tmp/bare" 3)" \
  -v map_goal="$map_goal" -v frame_goal="$frame_goal" -v memory_goal="$memory_goal" 'BEGIN {
  printf "runs: %d each, interleaved, medians; load average after: %s\n", runs, load
  printf "%-18s %12s %14s %12s\n", "", "mapped (ms)", "complete (ms)", "peak (KiB)"
  printf "%-18s %12.1f %14.1f %12d\n", "simple-stopwatch", sw_map / 1000, sw_frame / 1000, sw_kib
  printf "%-18s %12.1f %14.1f %12d\n", "bare-qt-window", bare_map / 1000, bare_frame / 1000,
    bare_kib
  printf "%-18s %11.2fx %13.2fx %11.2fx\n", "ratio", sw_map / bare_map, sw_frame / bare_frame,
    sw_kib / bare_kib
  printf "%-18s %12s %14s %12s\n", "goal", "<= " map_goal "x", "<= " frame_goal "x",
    "<= " memory_goal "x"
}'
check=$(dirname "$probe")/session-bus-check
if [[ -x $check ]]; then
  "$check" "the session bus alone"
  # The same with the accessibility bus's launcher there and accessibility on, as a screen
  # reader sets it: the check then asks the launcher and makes the accessibility bus's handshake.
  launcher=/usr/libexec/at-spi-bus-launcher
  if [[ -x $launcher ]]; then
    setsid "$launcher" --launch-immediately >/dev/null 2>&1 &
    launcher_pid=$!
    for _ in $(seq 100); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
      sleep 0.05
    done
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
      variant:boolean:true >/dev/null
    "$check" "the session and accessibility buses, accessibility on"
  fi
fi
