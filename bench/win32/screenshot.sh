#!/bin/sh
# Takes docs/windows.png: the Windows executable in Wine's virtual desktop, cropped to its window;
# with "menu", docs/windows-menu.png: its system menu open, the last item chosen once before, so
# that it shows checked.
#
# Usage: bench/win32/screenshot.sh [build-dir] [output.png] [menu]
# Needs the executable built (cmake --workflow --preset windows), Xvfb, ImageMagick,
# fonts-ipafont-gothic and fonts-wine (Marlett), and for "menu" xdotool. The prefix is a separate
# one, "wineprefix-screenshot" in the build tree, made like the tests' one (IPAGothic for
# "ＭＳ ゴシック"); a font replacement here also gives Wine's title bar and menus the Japanese
# glyphs.
set -eu

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$repo/build/windows}" && pwd)
shot=${3:-window}
# The virtual desktop: the window in the middle, and room below it for the menu.
if [ "$shot" = menu ]; then
  output=${2:-$repo/docs/windows-menu.png}
  desktop=640x560
else
  output=${2:-$repo/docs/windows.png}
  desktop=640x400
fi
program=$build/SimpleStopwatch.exe
[ -f "$program" ] || { echo "$0: build $program first." >&2; exit 1; }

work=$(mktemp -d)
. "$repo/cmake/xvfb.sh"
xvfb_pid=
cleanup() {
  # Only the Wine session of our own prefix and the Xvfb started here are ended.
  WINEPREFIX=$STOPWATCH_WINEPREFIX wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
export STOPWATCH_WINEPREFIX=$build/wineprefix-screenshot
trap cleanup EXIT

start_xvfb 800x600x24 || { echo "$0: Xvfb did not start." >&2; exit 1; }

run() { "$repo/cmake/wine-run.sh" "$@" >/dev/null 2>&1; }
replacements='HKCU\Software\Wine\Fonts\Replacements'
run reg add "$replacements" /v Tahoma /d IPAGothic /f
# Marlett, the caption buttons' glyphs, which this Wine does not find by itself. Its Tahoma
# stays out, so that the replacement above draws the title bar.
cp /usr/share/wine/fonts/marlett.ttf "$STOPWATCH_WINEPREFIX/drive_c/windows/Fonts/"

# A virtual desktop, so that Wine draws the frame in the Windows look.
run explorer /desktop=shot,$desktop "$program" &
desktop_pid=$!
# Time for Wine to start, and for the window to come up and paint.
sleep 8
if [ "$shot" = menu ]; then
  # Wine gives the keys to the window in its desktop: Alt+Space opens the system menu, Up goes
  # round to the last item, Enter chooses it; then the menu again, with that item selected.
  xdotool key alt+space
  sleep 1
  xdotool key Up Return
  sleep 1
  xdotool key alt+space
  sleep 1
  xdotool key Up
  sleep 1
fi
import -window root "$work/root.png"
kill "$desktop_pid" 2>/dev/null || true

mkdir -p "$(dirname "$output")"
# The virtual desktop sits at the top-left of the screen; trimming its plain background leaves
# the window with its frame.
convert "$work/root.png" -crop "$desktop+0+0" +repage -trim +repage "$output"
echo "$output: $(identify -format '%wx%h' "$output")"
