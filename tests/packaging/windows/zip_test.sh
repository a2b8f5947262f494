#!/usr/bin/env bash
# Checks the Windows zip of a build: one folder holding the program as built, the README and the
# LICENSE, and nothing else.
#
# Usage: zip_test.sh BUILD-DIR (the Windows build tree in which CPack made SimpleStopwatch-*.zip)
set -euo pipefail

root=$(cd "$(dirname "$0")/../../.." && pwd)

fail() {
  echo "zip_test: $*" >&2
  exit 1
}

[ $# -eq 1 ] || fail "usage: $0 BUILD-DIR"
shopt -s nullglob
zips=("$1"/SimpleStopwatch-*-win32.zip)
[ ${#zips[@]} -eq 1 ] || fail "expected one SimpleStopwatch-*-win32.zip in $1, found ${#zips[@]}"
zip=${zips[0]}
folder=$(basename "$zip" .zip)

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked"

listing=$(cd "$unpacked" && find . -mindepth 1 | sort)
expected=$(printf '%s\n' "./$folder" "./$folder/LICENSE" "./$folder/README.md" \
  "./$folder/SimpleStopwatch.exe")
[ "$listing" = "$expected" ] || fail "the zip holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"

cmp -s "$unpacked/$folder/SimpleStopwatch.exe" "$1/SimpleStopwatch.exe" ||
  fail "the zip's SimpleStopwatch.exe is not the one built"
for document in LICENSE README.md; do
  cmp -s "$unpacked/$folder/$document" "$root/$document" || fail "the zip's $document differs"
done
echo "$(basename "$zip") holds the program, the README and the LICENSE."
