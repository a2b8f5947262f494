#!/bin/sh
# Runs a command with a private X server of its own as the display, ended after it; the
# command's exit code is passed through.
#
# Usage: with-xvfb.sh command [argument ...]
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 command [argument ...]" >&2
  exit 2
fi

. "$(dirname "$0")/xvfb.sh"
trap stop_xvfb EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if ! start_xvfb 1024x768x24; then
  echo "$0: Xvfb did not start." >&2
  exit 1
fi
"$@"
