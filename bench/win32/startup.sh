#!/bin/sh
# Start-up benchmark of the Windows executable under Wine: its size, and the median time from
# launch to a visible window against the floor, a bare Win32 window with the same three controls
# and manifest and nothing else (bare_window.cpp), and the goals of bench/startup-goals.txt.
#
# Usage: bench/win32/startup.sh startup_timer.exe SimpleStopwatch.exe bare_window.exe [runs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
goals=$here/../startup-goals.txt
# goal NAME: the value of a goal in the goals file.
goal() {
  awk -v name="$1" '$1 == name { print $2; found = 1 } END { exit !found }' "$goals" ||
    { echo "no goal $1 in $goals" >&2; exit 1; }
}
size_goal=$(goal windows-exe-bytes)
ratio_goal=$(goal windows-visible-ratio)
"$here/../../cmake/wine-run.sh" "$1" "${4:-61}" "$2" "$3"
echo "goals: size <= $size_goal bytes, ratio <= $ratio_goal"
