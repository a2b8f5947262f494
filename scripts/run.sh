#!/usr/bin/env bash
# Builds the Linux program (installing what is missing) and opens the stopwatch.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
# shellcheck disable=SC2086 # one word per package
install_packages $BUILD_PACKAGES
cmake --preset linux >/dev/null
cmake --build --preset linux --target simple-stopwatch
exec build/linux/simple-stopwatch
