#!/bin/sh
# Installs, repairs, runs and uninstalls the Windows installer's program in a fresh Wine prefix,
# and checks that neither the installer nor the uninstaller touches a copy that is running.
#
# Usage: installer_test.sh setup.exe SimpleStopwatch.exe e2e_win32_tests.exe version \
#          maintainer prefix-dir
# The end-to-end driver's other settings (STOPWATCH_FORM_FILE, STOPWATCH_VERSION,
# STOPWATCH_EVENT_RELAY) come from the environment, as CTest sets it.
#
# The prefix is made anew at each run. One private Xvfb serves all the steps: wine-run.sh
# would end the whole Wine session after each step if it started its own, and the uninstaller
# goes on in a copy of itself after the process started here has ended.
set -eu

if [ $# -ne 6 ]; then
  echo "usage: $0 setup.exe SimpleStopwatch.exe e2e_win32_tests.exe version maintainer" \
    "prefix-dir" >&2
  exit 2
fi
setup=$1
built_exe=$2
e2e_tests=$3
version=$4
publisher=${5%% <*}
source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
export STOPWATCH_WINEPREFIX="$6"
export WINEPREFIX="$6"
export WINEDEBUG=-all
# Wine names Unix files in the locale's character set: where that is not UTF-8, as in a bare
# "C" locale, no file can carry the shortcut's Japanese name.
export LC_ALL=C.UTF-8

product=簡易ストップウォッチ
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\SimpleStopwatch'

# printf, not echo: the Windows paths in the messages are full of backslashes.
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

[ -f "$setup" ] || fail "$setup is missing: build the installer target first"
tr -d '\000' <"$setup" | grep -qF "ProductVersion$version" ||
  fail "the installer's version information does not give ProductVersion $version"

work=$(mktemp -d)
. "$source_dir/cmake/xvfb.sh"
xvfb_pid=
program_pid=
holder_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$holder_pid" ]; then kill "$holder_pid" 2>/dev/null || true; fi
  # Only this prefix's Wine session and the Xvfb started here are ended.
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

start_xvfb 1280x1024x24 || fail "Xvfb did not start"

wine_run=$source_dir/cmake/wine-run.sh

rm -rf "$WINEPREFIX"
# The first step makes the prefix. Wine would copy each Start-menu shortcut into the Linux
# desktop's menus, outside the prefix (and note it in HKCU): not in this prefix.
"$wine_run" reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d "" /f >/dev/null \
  || fail "the Wine prefix could not be made"

# The folders, as Wine names them for this user.
"$wine_run" cmd /c set | tr -d '\r' >"$work/environment"
windows_variable() {
  sed -n "s/^$1=//p" "$work/environment"
}
local_appdata=$(windows_variable LOCALAPPDATA)
temp=$(windows_variable TEMP)
start_menu=$("$wine_run" reg query \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Programs |
  tr -d '\r' | sed -n 's/^ *Programs  *REG_SZ  *//p')
if [ -z "$local_appdata" ] || [ -z "$temp" ] || [ -z "$start_menu" ]; then
  fail "Wine names no LOCALAPPDATA, TEMP or Start-menu folder"
fi
instdir=$local_appdata\\Programs\\SimpleStopwatch
winepath -u "$instdir" "$temp" "$start_menu\\$product.lnk" | tr -d '\r' >"$work/unix-paths"
unix_path() {
  realpath -m "$(sed -n "$1p" "$work/unix-paths")"
}
instdir_unix=$(unix_path 1)
temp_unix=$(unix_path 2)
shortcut_unix=$(unix_path 3)

# Writes a registry key as UTF-8 text, by way of the prefix's Temp folder; fails where there is
# no such key.
export_key() {
  "$wine_run" reg export "$1" "$temp\\export.reg" /y >/dev/null 2>&1 &&
    iconv -f UTF-16 -t UTF-8 "$temp_unix/export.reg" | tr -d '\r' >"$2"
}

# A value of an exported key with the .reg escapes undone: a string's text, or dword:xxxxxxxx.
key_value() {
  sed -n "s/^\"$2\"=//p" "$1" | sed 's/^"\(.*\)"$/\1/; s/\\\(.\)/\1/g'
}

# The prefix's files with their checksums, outside %TEMP% (where the uninstaller has to leave
# the copy of itself that ran: nothing may delete a running program), and HKCU.
snapshot() {
  find "$WINEPREFIX/drive_c" -path "$temp_unix" -prune -o -type f -exec md5sum {} + -o -print |
    LC_ALL=C sort >"$1.files"
  export_key HKCU "$1.reg" || fail "HKCU could not be exported"
}

# HKCU without what is not the installer's: Wine's session keeps its volatile "Temporary System
# Parameters" as it goes, and Windows always has the Uninstall key that holds ours (a fresh
# prefix has not, so the installer makes it and the uninstaller rightly leaves it).
registry_without_churn() {
  awk -v RS= -v ORS='\n\n' '
    /^\[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters[]\\]/ { next }
    /^\[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\]/ { next }
    { print }' "$1"
}

# The names in the install folder, sorted, on one line.
install_folder() {
  find "$instdir_unix" -mindepth 1 -printf '%P\n' 2>/dev/null | LC_ALL=C sort | paste -sd ' '
}

check_installed() {
  folder=$(install_folder)
  [ "$folder" = "LICENSE README.md SimpleStopwatch.exe Uninstall.exe" ] ||
    fail "$1: the install folder holds '$folder'"
  for file in "$built_exe" "$source_dir/README.md" "$source_dir/LICENSE"; do
    cmp -s "$file" "$instdir_unix/$(basename "$file")" ||
      fail "$1: the installed $(basename "$file") differs from $file"
  done
  [ "$(head -c 2 "$instdir_unix/Uninstall.exe")" = MZ ] ||
    fail "$1: Uninstall.exe is no Windows program"
  [ -f "$shortcut_unix" ] || fail "$1: no Start-menu shortcut $product.lnk"
  tr -d '\000' <"$shortcut_unix" | grep -qF "$instdir\\SimpleStopwatch.exe" ||
    fail "$1: the shortcut does not lead to $instdir\\SimpleStopwatch.exe"

  export_key "$uninstall_key" "$work/key" || fail "$1: no uninstall key $uninstall_key"
  while IFS='|' read -r name expected; do
    actual=$(key_value "$work/key" "$name")
    [ "$actual" = "$expected" ] || fail "$1: $name is '$actual', not '$expected'"
  done <<EOF
DisplayName|$product
DisplayVersion|$version
DisplayIcon|$instdir\\SimpleStopwatch.exe
Publisher|$publisher
InstallLocation|$instdir
UninstallString|"$instdir\\Uninstall.exe"
QuietUninstallString|"$instdir\\Uninstall.exe" /S
NoModify|dword:00000001
NoRepair|dword:00000001
EOF
  # In KiB, as the list of programs shows it; rounding either way is fine.
  size=$(key_value "$work/key" EstimatedSize)
  case $size in
    dword:*) size=$((0x${size#dword:})) ;;
    *) fail "$1: EstimatedSize is '$size', no DWORD" ;;
  esac
  bytes=$(cat "$instdir_unix"/* | wc -c)
  if [ "$size" -lt $((bytes / 1024)) ] || [ "$size" -gt $(((bytes + 1023) / 1024)) ]; then
    fail "$1: EstimatedSize is $size KiB for $bytes bytes"
  fi
}

# A silent run that shows a message box anyway would wait for a click for ever.
patience=120

run_installer() {
  timeout $patience "$wine_run" "$setup" /S ||
    fail "$1: the silent install failed or hung (exit $?)"
  check_installed "$1"
}

# The QuietUninstallString, checked above.
run_uninstaller() {
  timeout $patience "$wine_run" "$instdir\\Uninstall.exe" /S ||
    fail "$1: the silent uninstall failed or hung (exit $?)"
  check_uninstalled "$1"
}

# The uninstaller's copy of itself runs on after the process that started it, until the session
# ends: the end of the uninstall.
check_uninstalled() {
  timeout $patience wineserver -w || fail "$1: the uninstaller's copy of itself hung"
  [ ! -e "$shortcut_unix" ] || fail "$1: the shortcut is left"
  ! "$wine_run" reg query "$uninstall_key" >/dev/null 2>&1 || fail "$1: the uninstall key is left"
}

snapshot "$work/before"
run_installer "install"

# Installing again over a damaged install puts everything back.
printf 'damaged' >"$instdir_unix/SimpleStopwatch.exe"
rm "$shortcut_unix" "$instdir_unix/README.md"
run_installer "reinstall"

# With the program running (an older build of it: the same program with bytes appended, which
# Windows ignores), an upgrade and an uninstall are refused, exit with an error and change
# nothing: no file, and not the uninstall entry's version.
cat "$built_exe" >"$instdir_unix/SimpleStopwatch.exe"
printf 'older' >>"$instdir_unix/SimpleStopwatch.exe"
"$wine_run" reg add "$uninstall_key" /v DisplayVersion /d 0.9.0 /f >/dev/null ||
  fail "the uninstall entry's version could not be set"
# Straight through Wine, not wine-run.sh, whose turn in the prefix would last while it runs;
# and in a Wine session of its own, started here: a session started through wine-run.sh would
# hold its turn until the session ends.
timeout $patience wineserver -w || fail "the Wine session did not end"
wine "$instdir\\SimpleStopwatch.exe" >/dev/null 2>&1 &
program_pid=$!
# The window shows once the mutex is held.
timeout $patience sh -c 'until xdotool search --name "^$0\$" >/dev/null 2>&1; do sleep 0.2; done' \
  "$product" || fail "the installed program did not show its window"
snapshot "$work/running"

refused() {
  snapshot "$work/refused"
  for kind in files reg; do
    if ! cmp -s "$work/running.$kind" "$work/refused.$kind"; then
      diff "$work/running.$kind" "$work/refused.$kind" >&2 || true
      fail "$1 while the program runs changed the prefix"
    fi
  done
}
if timeout $patience "$wine_run" "$setup" /S; then
  fail "a silent install over the running program reported success"
fi
refused "the install"
# In its own folder (_?=) the uninstaller runs as it is, not as a copy of itself in %TEMP% that
# the first process does not wait for, so its exit code is seen.
if timeout $patience "$wine_run" "$instdir\\Uninstall.exe" /S "_?=$instdir"; then
  fail "a silent uninstall of the running program reported success"
fi
refused "the uninstall"

# Closed (WM_CLOSE, as the close box sends it), the program is replaced by the new one.
timeout $patience wine taskkill /im SimpleStopwatch.exe >/dev/null 2>&1 ||
  fail "the program could not be asked to close"
timeout $patience sh -c 'while kill -0 "$0" 2>/dev/null; do sleep 0.2; done' "$program_pid" ||
  fail "the program did not close"
program_pid=
run_installer "upgrade after the program closed"

# The driver's other settings come from the environment, as CTest sets it for the driver. What
# goes on while the tone sounds is seen only on the build's copy with a Beep that holds, as
# Windows' does: the installed program has Wine's, which returns at once.
if ! STOPWATCH_EXE="$instdir\\SimpleStopwatch.exe" "$wine_run" "$e2e_tests" \
  --gtest_filter='-ToneHold.*' >"$work/e2e.log" 2>&1
then
  cat "$work/e2e.log" >&2
  fail "the end-to-end tests of the installed program failed"
fi

run_uninstaller "uninstall"
[ ! -e "$instdir_unix" ] || fail "uninstall: the install folder is left, holding '$(install_folder)'"
snapshot "$work/after"
changes=$(diff "$work/before.files" "$work/after.files" | sed -n 's/^[<>]  *//p' | paste -sd ' ')
[ -z "$changes" ] || fail "uninstall: files differ from before the install: $changes"
registry_without_churn "$work/before.reg" >"$work/before.hkcu"
registry_without_churn "$work/after.reg" >"$work/after.hkcu"
changes=$(diff "$work/before.hkcu" "$work/after.hkcu" | sed -n 's/^[<>] //p' | paste -sd ' ')
[ -z "$changes" ] || fail "uninstall: HKCU differs from before the install: $changes"

# Until the process started from the folder has ended, a moment after it started the copy that
# goes on (longer on a busy machine), Uninstall.exe cannot be deleted, and the copy may come to it
# before then. Here another process holds the file meanwhile, the uninstaller run in place with
# its first page open, and closes only once the copy has come to it (the files before it gone):
# the copy waits for the file, and the folder goes. In a Wine session started here, as for the
# running program above.
run_installer "install before an uninstall whose file is held"
timeout $patience wineserver -w || fail "the Wine session did not end"
wine "$instdir\\Uninstall.exe" "_?=$instdir" >/dev/null 2>&1 &
holder_pid=$!
timeout $patience sh -c 'until xdotool search --pid "$0" >/dev/null 2>&1; do sleep 0.2; done' \
  "$holder_pid" || fail "the uninstaller run in place did not show its page"
timeout $patience "$wine_run" "$instdir\\Uninstall.exe" /S ||
  fail "an uninstall while its file is held failed or hung (exit $?)"
timeout $patience sh -c 'while [ -e "$0" ]; do sleep 0.2; done' "$instdir_unix/LICENSE" ||
  fail "an uninstall while its file is held did not come to the file"
# WM_CLOSE to its page, as the close box sends it.
timeout $patience wine taskkill /im Uninstall.exe >/dev/null 2>&1
timeout $patience sh -c 'while kill -0 "$0" 2>/dev/null; do sleep 0.2; done' "$holder_pid" ||
  fail "the uninstaller run in place did not close"
holder_pid=
check_uninstalled "uninstall while its file is held"
[ ! -e "$instdir_unix" ] ||
  fail "uninstall while its file is held: the install folder is left, holding '$(install_folder)'"

# A file of the user's in the install folder keeps the folder, and stays.
run_installer "install again"
printf 'mine' >"$instdir_unix/notes.txt"
run_uninstaller "uninstall beside a user's file"
folder=$(install_folder)
[ "$folder" = notes.txt ] ||
  fail "uninstall beside a user's file: the install folder holds '$folder', not notes.txt alone"

echo "installed, reinstalled, refused while running, tested and uninstalled $setup"
