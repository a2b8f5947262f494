#!/usr/bin/env bash
# Regenerates MAINICON.ico and the desktop icons in icons/ from stopwatch.svg; needs the Debian
# packages librsvg2-bin and icoutils.
#
# The icon holds five 32-bit images, largest first: 256 px stored as PNG, then 48, 32, 24 and
# 16 px stored as DIBs, the form every Windows version reads. The same five pictures, as PNG
# files, are the Linux desktop's icons and the Linux program's own. Run it after changing the
# picture and commit what it writes; with the same tool versions the output is the same byte
# for byte.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 256 48 32 24 16; do
  rsvg-convert --width="$size" --height="$size" --format=png \
      --output="$work/$size.png" "$here/stopwatch.svg"
done

# Built aside and moved into place, so a failed run leaves the committed icon untouched.
icotool --create --bit-depth=32 --output="$work/MAINICON.ico" \
  --raw="$work/256.png" "$work/48.png" "$work/32.png" "$work/24.png" "$work/16.png"
mkdir -p "$here/icons"
for size in 256 48 32 24 16; do
  mv "$work/$size.png" "$here/icons/$size.png"
done
mv "$work/MAINICON.ico" "$here/MAINICON.ico"
