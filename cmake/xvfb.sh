# A private X server for scripts that need a screen without one; sourced by sh and bash scripts.
#
# start_xvfb WIDTHxHEIGHTxDEPTH [SECONDS]: starts Xvfb on a display number it picks itself,
# exports DISPLAY and sets xvfb_pid. Returns 1 where Xvfb is not ready within SECONDS (10).
# Ending it is the caller's, who knows what else still holds the display: stop_xvfb, after
# whatever that is.
start_xvfb() {
  xvfb_display_file=$(mktemp)
  # Xvfb writes the display number it took to descriptor 8 once it is ready. Without -noreset
  # it resets whenever its last client leaves, and a client that connects meanwhile, such as a
  # window manager right after a probe of the screen, finds no display.
  Xvfb -displayfd 8 -screen 0 "$1" -nolisten tcp -noreset 8>"$xvfb_display_file" 2>/dev/null &
  # shellcheck disable=SC2034 # for the scripts that source this
  xvfb_pid=$!
  xvfb_tries=$((${2:-10} * 10))
  while [ ! -s "$xvfb_display_file" ] && [ "$xvfb_tries" -gt 0 ]; do
    sleep 0.1
    xvfb_tries=$((xvfb_tries - 1))
  done
  xvfb_number=$(head -n 1 "$xvfb_display_file")
  rm -f "$xvfb_display_file"
  [ -n "$xvfb_number" ] || return 1
  DISPLAY=:$xvfb_number
  export DISPLAY
}

# stop_xvfb: ends the server start_xvfb started, if any, and waits until it has gone.
stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  return 0
}
