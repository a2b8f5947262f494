#!/bin/sh
# Start-up benchmark of the Windows executable under Wine: its size, and the median time from
# launch to a visible window against a bare Win32 window with the same three controls.
#
# Usage: bench/win32/startup.sh startup_timer.exe SimpleStopwatch.exe bare_window.exe [runs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../cmake/wine-run.sh" "$1" "${4:-21}" "$2" "$3"
