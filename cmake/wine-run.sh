#!/bin/sh
# Runs a Windows program of the build under Wine: CMake's cross-compiling emulator.
#
# Usage: wine-run.sh program.exe [argument ...]
#
# The Wine prefix is STOPWATCH_WINEPREFIX, or else "wineprefix" in the build tree that holds the
# program (the nearest folder above it with a CMakeCache.txt). The prefix is made on first use.
# Without a DISPLAY, a private Xvfb serves the run and is stopped after it. Runs in one prefix
# take turns, so parallel tests neither race on its making nor share one Wine session across
# different displays. The program's exit code is passed through.
#
# STOPWATCH_DPI, where set, is the screen's DPI for the run: the default prefix is then one of
# that DPI's own, "wineprefix-dpi<DPI>", made with it (Wine reads it as a program starts).
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 program.exe [argument ...]" >&2
  exit 2
fi

program=$1
if [ -z "${STOPWATCH_WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$program")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do
    dir=$(dirname "$dir")
  done
  if [ "$dir" = / ]; then
    echo "$0: $program is not inside a build tree; set STOPWATCH_WINEPREFIX." >&2
    exit 2
  fi
  STOPWATCH_WINEPREFIX=$dir/wineprefix${STOPWATCH_DPI:+-dpi$STOPWATCH_DPI}
fi
case ${STOPWATCH_DPI:-96} in
  *[!0-9]* | '')
    echo "$0: STOPWATCH_DPI is not a number: $STOPWATCH_DPI" >&2
    exit 2
    ;;
esac

export WINEPREFIX=$STOPWATCH_WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9

. "$(dirname "$0")/xvfb.sh"
xvfb_pid=
end_display() {
  if [ -n "$xvfb_pid" ]; then
    # Wine's own processes hold the display; end them before it goes.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    stop_xvfb
  fi
}
trap end_display EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${DISPLAY:-}" ]; then
  if ! start_xvfb 1280x1024x24; then
    echo "$0: Xvfb did not start." >&2
    exit 1
  fi
fi

ready=$WINEPREFIX/stopwatch-prefix-ready
if [ ! -f "$ready" ]; then
  wineboot -i >/dev/null 2>&1
  # No window manager looks after the windows: Xvfb has none, and Wine would wait two seconds
  # for one at every hide. Wine then draws the frames itself, as Windows does.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # The stand-ins for the missing "ＭＳ ゴシック" of the program and "ＭＳ Ｐゴシック" of the
  # installer's Japanese pages: Japanese fonts with the Latin glyphs too, of the same widths.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "ＭＳ ゴシック" /d IPAGothic /f \
    >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "ＭＳ Ｐゴシック" /d IPAPGothic /f \
    >/dev/null 2>&1
  if [ -n "${STOPWATCH_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$STOPWATCH_DPI" /f \
      >/dev/null 2>&1
  fi
  wineserver -w
  touch "$ready"
fi

wine "$@"
status=$?
stop_xvfb
trap - EXIT
exit $status
