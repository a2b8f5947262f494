#!/bin/sh
# Runs a command with a headless weston of its own as the Wayland display, ended after it; the
# command's exit code is passed through. WAYLAND_DISPLAY names its socket by its full path, so
# that the command may change XDG_RUNTIME_DIR.
#
# Usage: with-weston.sh command [argument ...]
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 command [argument ...]" >&2
  exit 2
fi

runtime=$(mktemp -d)
weston_pid=
stop_weston() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$runtime"
}
trap stop_weston EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-0 --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!
tries=100
while [ ! -S "$runtime/wayland-0" ] && [ "$tries" -gt 0 ] && kill -0 "$weston_pid" 2>/dev/null; do
  sleep 0.1
  tries=$((tries - 1))
done
if [ ! -S "$runtime/wayland-0" ]; then
  echo "$0: weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
WAYLAND_DISPLAY=$runtime/wayland-0 "$@"
