#!/bin/sh
# Builds the program and its packages twice from the same sources, in two build folders of
# different names and some seconds apart, and checks that each artefact is the same, byte for
# byte, from both builds.
#
# Usage: reproducible_test.sh SOURCE-DIR 'ARTEFACT...' [CMAKE-ARGUMENT...]
# ARTEFACT is a file name in the build folder, a shell pattern where it holds the version; the
# CMake arguments choose the compiler or toolchain and the back end. Only the program and the
# packages are built, each time in a fresh folder.
set -eu

if [ $# -lt 2 ]; then
  echo "usage: $0 SOURCE-DIR 'ARTEFACT...' [CMAKE-ARGUMENT...]" >&2
  exit 2
fi
source_dir=$1
artefacts=$2
shift 2

fail() {
  echo "reproducible_test: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A packager's own time stamp would hide the one the build sets.
unset SOURCE_DATE_EPOCH

for build in first second-build; do
  cmake -S "$source_dir" -B "$work/$build" -G Ninja -DSTOPWATCH_TESTS=OFF \
    -DSTOPWATCH_BENCHMARKS=OFF "$@" \
    >"$work/$build.log" 2>&1 || { cat "$work/$build.log" >&2; fail "$build: configure failed"; }
  cmake --build "$work/$build" >>"$work/$build.log" 2>&1 ||
    { cat "$work/$build.log" >&2; fail "$build: the build failed"; }
  (cd "$work/$build" && cpack) >>"$work/$build.log" 2>&1 ||
    { cat "$work/$build.log" >&2; fail "$build: cpack failed"; }
  # The second build starts later: a time taken from the clock would differ between them, also
  # in a zip, which keeps times to two seconds.
  sleep 3
done

# What differs inside the artefact NAME of the two builds, where it is of a kind this script can
# open; each is read in its own build folder, so that the folders' names do not show.
show_difference() {
  for build in first second-build; do
    (
      cd "$work/$build"
      case $1 in
        *.deb) mkdir "$1.files" && dpkg-deb -R "$1" "$1.files" ;;
        # Each member's time and size.
        *.zip) unzip -Z -l -T "$1" >"$1.inside" ;;
        # The header's fields, the time stamp and the checksum among them.
        *.exe) objdump -x "$1" >"$1.inside" ;;
      esac
    ) || true
  done
  case $1 in
    *.deb) diff -r "$work/first/$1.files" "$work/second-build/$1.files" >&2 || true ;;
    *.zip | *.exe) diff "$work/first/$1.inside" "$work/second-build/$1.inside" | head -40 >&2 || true ;;
  esac
  echo "$(cmp -l "$work/first/$1" "$work/second-build/$1" | wc -l) bytes differ" >&2
}

compared=
differing=
# Each pattern is matched in the first build's folder.
cd "$work/first"
for name in $artefacts; do
  [ -f "$name" ] && [ -f "$work/second-build/$name" ] || fail "the builds made no $name"
  (cd "$work" && sha256sum "first/$name" "second-build/$name")
  compared="$compared $name"
  if ! cmp -s "$work/first/$name" "$work/second-build/$name"; then
    echo "$name differs:" >&2
    show_difference "$name"
    differing="$differing $name"
  fi
done
[ -z "$differing" ] || fail "the two builds gave different$differing"
echo "the two builds gave the same$compared"
