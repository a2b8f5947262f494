#!/bin/sh
# Builds the Debian package twice from the same sources, in two build folders of different
# names, and checks that the two packages are the same, byte for byte.
#
# Usage: reproducible_test.sh SOURCE-DIR C++-COMPILER BACK-END
# Only the program and the package are built, each time in a fresh folder.
set -eu

if [ $# -ne 3 ]; then
  echo "usage: $0 SOURCE-DIR C++-COMPILER BACK-END" >&2
  exit 2
fi
source_dir=$1
compiler=$2
backend=$3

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
  cmake -S "$source_dir" -B "$work/$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$compiler" -DSTOPWATCH_BACKEND="$backend" -DSTOPWATCH_TESTS=OFF \
    -DSTOPWATCH_BENCHMARKS=OFF \
    >"$work/$build.log" 2>&1 || { cat "$work/$build.log" >&2; fail "$build: configure failed"; }
  cmake --build "$work/$build" >>"$work/$build.log" 2>&1 ||
    { cat "$work/$build.log" >&2; fail "$build: the build failed"; }
  (cd "$work/$build" && cpack) >>"$work/$build.log" 2>&1 ||
    { cat "$work/$build.log" >&2; fail "$build: cpack failed"; }
  # The second build starts later: a time taken from the clock would differ between them.
  sleep 1
done

set -- "$work"/first/simple-stopwatch_*.deb
first=$1
second=$work/second-build/$(basename "$first")
[ -f "$first" ] && [ -f "$second" ] || fail "the builds made no package"
sha256sum "$first" "$second" | sed "s|$work/||"
if ! cmp -s "$first" "$second"; then
  for deb in "$first" "$second"; do
    mkdir "$deb.files" && dpkg-deb -R "$deb" "$deb.files"
  done
  diff -r "$first.files" "$second.files" >&2 || true
  fail "the two packages differ"
fi
echo "the two builds gave the same package"
