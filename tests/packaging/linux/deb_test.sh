#!/usr/bin/env bash
# Installs the Debian package of a build with apt, checks and runs what it installed, removes it
# and checks that nothing of it is left.
#
# Usage: deb_test.sh BUILD-DIR (the build tree in which CPack made simple-stopwatch_*.deb)
#
# Installing needs root: run as root, or with sudo at hand. The package must not be installed
# beforehand, since the test removes it at the end.
set -euo pipefail

root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/scripts/packages.sh"

fail() {
  echo "deb_test: $*" >&2
  exit 1
}

[ $# -eq 1 ] || fail "usage: $0 BUILD-DIR"
shopt -s nullglob
debs=("$1"/simple-stopwatch_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one simple-stopwatch_*.deb in $1, found ${#debs[@]}"
deb=$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")
package=$(dpkg-deb --field "$deb" Package)
version=$(dpkg-deb --field "$deb" Version)

# The package's state as dpkg has it, empty or "... not-installed" where it has none.
dpkg_state() {
  status=$(dpkg-query --show --showformat='${Status}' "$package" 2>/dev/null || true)
  case $status in
    "" | *" not-installed") return 1 ;;
  esac
  echo "$status"
}

if state=$(dpkg_state); then
  fail "$package is on this machine ($state); remove it first"
fi

echo "Checking $(basename "$deb") with lintian"
lintian_report=$(lintian --pedantic --fail-on error,warning "$deb") || {
  echo "$lintian_report"
  fail "lintian found errors or warnings"
}
echo "$lintian_report"
# Distributions build every program hardened, and strip what it does not need at run time.
if grep -E "hardening-|binary-has-unneeded-section" <<<"$lintian_report"; then
  fail "the packaged program is not built or stripped as distributions build theirs"
fi

echo "Checking the packaged program with hardening-check"
unpacked=$(mktemp -d)
dpkg-deb --extract "$deb" "$unpacked"
# Debian 12's C start-up files carry no mark of control-flow protection, so no program linked
# against them is marked either, however it is compiled: that check alone is left out.
hardening_report=$(hardening-check --nocfprotection "$unpacked"/usr/bin/*) || {
  echo "$hardening_report"
  rm -rf "$unpacked"
  fail "hardening-check failed"
}
rm -rf "$unpacked"
echo "$hardening_report"

echo "Installing $(basename "$deb") with apt"
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
removed=false
remove() {
  $removed || as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$package" \
    >/dev/null
  removed=true
}
trap remove EXIT

[ "$(dpkg-query --show --showformat='${Version}' "$package")" = "$version" ] ||
  fail "apt did not install version $version"
mapfile -t files < <(dpkg-query --listfiles "$package")

# What the desktop and the software centres read: the entry, its icon and the AppStream data.
metainfo=$(printf '%s\n' "${files[@]}" | grep -x '/usr/share/metainfo/.*\.metainfo\.xml') ||
  fail "the package installs no AppStream metainfo"
appstreamcli validate --no-net "$metainfo"
app_id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$metainfo")" = "$app_id.metainfo.xml" ] ||
  fail "$metainfo is not named after its id $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metainfo does not list the release $version"

entry=/usr/share/applications/$app_id.desktop
[ -f "$entry" ] || fail "no desktop entry $entry"
desktop-file-validate "$entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = "簡易ストップウォッチ" ] || fail "the entry's Name is \"$(key Name)\""
[ "$(key 'Name\[en\]')" = "Simple Stopwatch" ] || fail "the entry has no English name"
[ "$(key Icon)" = "$app_id" ] || fail "the entry's icon is \"$(key Icon)\", not $app_id"
exec_path=$(command -v "$(key Exec)") || fail "the entry's program $(key Exec) is not on PATH"
[ "$exec_path" = /usr/bin/simple-stopwatch ] || fail "the entry starts $exec_path"

for size in 16 24 32 48 256; do
  icon=/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
  file --brief "$icon" | grep -q "^PNG image data, $size x $size," ||
    fail "$icon is not a $size x $size PNG"
done
file --brief /usr/share/icons/hicolor/scalable/apps/"$app_id".svg | grep -q "SVG" ||
  fail "no scalable icon"
cmp -s /usr/share/doc/"$package"/copyright "$root/LICENSE" || fail "the licence is missing"

# The end-to-end tests of the back end the package was built with.
backend=$(sed -n 's/^STOPWATCH_BACKEND:[A-Z]*=//p' "$1/CMakeCache.txt")
[ -n "$backend" ] || fail "no STOPWATCH_BACKEND in $1/CMakeCache.txt"
scripts=("$root"/tests/e2e/"$backend"/test_*.py)
if [ ${#scripts[@]} -eq 0 ]; then
  echo "The $backend back end has no end-to-end tests to run against the installed program"
else
  echo "Running the end-to-end tests against the installed program"
fi
# The window's layout as the build read it from the form definition.
layout=$(realpath -e "$1/form_layout/FormLayout.json") || fail "the build made no form layout"
for script in "${scripts[@]}"; do
  STOPWATCH_DESKTOP_ENTRY=$entry STOPWATCH_FORM_LAYOUT=$layout PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 "$script" /usr/bin/simple-stopwatch || fail "$(basename "$script") failed"
done

echo "Removing $package"
remove
if state=$(dpkg_state); then
  fail "$package is still on the machine after removal ($state)"
fi
# Shared folders such as /usr/share/icons stay; every file, and every folder of its own, goes.
for path in "${files[@]}"; do
  if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *"$package"* ]]; }; then
    fail "$path is left after removal"
  fi
done
echo "The package installed, ran and was removed cleanly."
