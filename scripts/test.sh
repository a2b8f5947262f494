#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the whole test suite: the format of the
# C++ sources, the Linux build with its end-to-end tests, again under sanitizers, the form
# reader's fuzzer, and the Windows build and installer under Wine; clang-tidy's checks on the
# program's sources; then the packages: the Debian package is installed, run and removed again
# (which needs root or sudo), and the Windows zip is checked.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
# shellcheck disable=SC2086 # one word per package
install_packages $BUILD_PACKAGES $TEST_PACKAGES
fetch_test_packages
# Fetched: a test that would unpack them fails rather than skips where they are not found.
export STOPWATCH_TEST_PACKAGES_FETCHED=1
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

# Every suite runs even when one before it fails: each failure is noted (the `||` keeps set -e
# from ending the run there) and all are reported at the end.
failed=""
# The C++ sources keep the project's format (.clang-format); a file that does not fails the run.
echo "=== format"
find bench framework res src tests -name '*.cpp' -o -name '*.h' | sort |
  xargs clang-format --dry-run --Werror || failed="$failed format"
for preset in linux linux-sanitize fuzz windows; do
  echo "=== $preset"
  cmake --workflow --preset "$preset" || failed="$failed $preset"
done
# The program's sources pass the checks of .clang-tidy, read with the Linux build's commands;
# the Windows folders, which the Linux build does not compile, with the Windows build's. clang
# reads those as MinGW's compiler does, with the C++ library's headers of the compiler itself
# (clang would look for them under a version-named folder that the -posix variant does not have).
echo "=== clang-tidy"
run-clang-tidy -quiet -p build/linux -j "$(nproc)" "$PWD/(framework|src)/" ||
  failed="$failed clang-tidy"
echo "=== clang-tidy (Windows)"
mingw_tidy_args=(-extra-arg=--target=i686-w64-mingw32 -extra-arg=-nostdinc++)
while read -r folder; do
  mingw_tidy_args+=("-extra-arg=-isystem$folder")
done < <(i686-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
  sed -n '/<...> search starts/,/End of search/s|^ *\(/.*/include/c++.*\)$|\1|p')
run-clang-tidy -quiet -p build/windows -j "$(nproc)" "${mingw_tidy_args[@]}" \
  "$PWD/framework/(win32|windows)/" || failed="$failed clang-tidy-windows"
# Each package is checked only where its workflow made it.
case " $failed " in
  *" linux "*) ;;
  *)
    echo "=== Debian package"
    tests/packaging/linux/deb_test.sh build/linux || failed="$failed deb"
    ;;
esac
case " $failed " in
  *" windows "*) ;;
  *)
    echo "=== Windows zip"
    tests/packaging/windows/zip_test.sh build/windows || failed="$failed zip"
    ;;
esac
if [ -n "$failed" ]; then
  echo "Failed:$failed"
  exit 1
fi
echo "All test suites passed."
