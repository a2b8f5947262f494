#!/bin/sh
# Runs a test program on a private X server of its own, and ends the server after it.
. "$(dirname "$0")/../../../cmake/xvfb.sh"
if ! start_xvfb 1024x768x24; then
  echo "Xvfb did not start." >&2
  exit 1
fi
"$@"
status=$?
kill "$xvfb_pid"
exit "$status"
