#!/usr/bin/env bash
# The packages as a Windows user gets them, in a Wine prefix of this test's own with its own
# Documents folder:
# - the installer, silently: the program in the user's programs folder with its Resource
#   and Help folders, the Start-menu shortcut, the "Installed apps" entry with product,
#   version and publisher; the installed program starts and a hotkey types in Notepad;
# - a package of a higher version upgrades in place: one entry, the new version, the data
#   folder untouched;
# - uninstalling silently removes the program and the start-with-Windows value and leaves
#   the data folder as it was;
# - the portable zip holds exactly the program folder.
set -euo pipefail
dist=$1
bin=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/wine-session.sh"

work=$(mktemp -d)
tapwell_pid="" notepad_pid=""
cleanup() {
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR
fail() {
  echo "FAIL: $*"
  exit 1
}

version=$(sed -n 's/^project(Tapwell VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
next=$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
"$root/scripts/package.sh" --no-build --out "$work/packages" >/dev/null
"$root/scripts/package.sh" --no-build --out "$work/next" --version "$next" >/dev/null
msi="$work/packages/Tapwell-$version-x64.msi"
zip="$work/packages/Tapwell-$version-x64-portable.zip"
[ -s "$msi" ] && [ -s "$zip" ] || fail "the packages were not built"

# The zip: exactly the program folder.
program_files() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
(cd "$dist/.." && find Tapwell -type f | LC_ALL=C sort) >"$work/expected"
cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort >"$work/zipped"
diff -u "$work/expected" "$work/zipped" || fail "the zip does not hold exactly the program folder"

# A prefix of this test's own, copied from the build's (made once, so quicker than a new
# one), with Documents in this test's home.
wineserver -k >/dev/null 2>&1 || true
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX="$work/prefix" HOME="$work/home"
mkdir -p "$HOME"
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
for link in Desktop Documents Downloads; do
  rm -f "$user_dir/$link"
  ln -s "$HOME" "$user_dir/$link"
done
data="$HOME/Corvanta Tapwell"
installed="$user_dir/AppData/Local/Programs/Corvanta Tapwell"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvanta Tapwell.lnk"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# uninstall_entries: "DisplayName|DisplayVersion|Publisher" of each entry naming Tapwell.
uninstall_entries() {
  local hive
  for hive in HKCU HKLM; do
    wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null | tr -d '\r'
  done | awk '
    /^HK/ { if (name ~ /Tapwell/) print name "|" version "|" publisher; name = version = publisher = "" }
    $1 == "DisplayName" { $1 = $2 = ""; sub(/^ +/, ""); name = $0 }
    $1 == "DisplayVersion" { version = $3 }
    $1 == "Publisher" { $1 = $2 = ""; sub(/^ +/, ""); publisher = $0 }
    END { if (name ~ /Tapwell/) print name "|" version "|" publisher }'
}

# msiexec ARGS...: Windows Installer, waiting while another installation still runs (1618:
# the service of the previous one may take a moment to end, the more so on a busy machine).
msiexec() {
  local status
  for ((attempt = 0; attempt < 60; attempt++)); do
    status=0
    wine msiexec "$@" || status=$?
    [ "$status" -eq 1618 ] || return "$status"
    sleep 0.5
  done
  return "$status"
}

# ---- install ----
msiexec /i "Z:${msi//\//\\}" /qn || fail "the silent install failed (status $?)"
[ -f "$installed/Tapwell.exe" ] || fail "Tapwell.exe is not in the user's programs folder"
program_files "$installed" >"$work/installed"
program_files "$dist" >"$work/program"
diff -u "$work/program" "$work/installed" || fail "the installed files differ from the program folder"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(uninstall_entries)" = "Corvanta Tapwell|$version|Corvanta" ] ||
  fail "the uninstall entry is '$(uninstall_entries)'"

# ---- the installed program: a text item on F9 types into Notepad ----
source "$root/tests/e2e/lib/profiles.sh"
mkdir -p "$data"
NOTEPAD_ID="{7E1F0C2A-3B4D-4E5F-8A9B-0C1D2E3F4A5B}"
profile "$NOTEPAD_ID" "Notepad" "notepad.exe" "$(item "$(code 0x78 0x43)" 3 0 0 "$(text 'installed')")"
profile "$DEFAULT_ID" "Default" ""
profile_index "$NOTEPAD_ID" "$DEFAULT_ID"
wine "$installed/Tapwell.exe" & tapwell_pid=$!
wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "the installed program shows no window"
wine notepad.exe & notepad_pid=$!
notepad=$(wine_wait_for_window ".*Notepad" 30) || fail "Notepad did not start"
sleep 3  # the process table is refreshed once a second
eval "$(xdotool getwindowgeometry --shell "$notepad")"
xdotool mousemove $((X + 200)) $((Y + 120)) click 1
sleep 0.5
xdotool key F9
typed=""
for ((i = 0; i < 20; i++)); do
  typed=$(wine "$bin/tapwell_e2e_notepad_probe.exe" text 2>/dev/null || true)
  [ "$typed" = installed ] && break
  sleep 0.25
done
[ "$typed" = installed ] || fail "F9 typed '$typed' through the installed program"
wine_stop_program notepad.exe "$notepad_pid" /f
notepad_pid=""
wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 30 || fail "the installed program did not end"
tapwell_pid=""
data_sum() { (cd "$data" && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
data_sum >"$work/data-before"
grep -q "$NOTEPAD_ID" "$data/Groups.xml" || fail "the installed program did not keep the profiles"

# ---- upgrade in place ----
msiexec /i "Z:${work//\//\\}\\next\\Tapwell-$next-x64.msi" /qn || fail "the upgrade failed (status $?)"
[ "$(uninstall_entries)" = "Corvanta Tapwell|$next|Corvanta" ] ||
  fail "after the upgrade the uninstall entries are '$(uninstall_entries)'"
[ -f "$installed/Tapwell.exe" ] || fail "the upgrade removed the program"
data_sum | diff -u "$work/data-before" - || fail "the upgrade changed the data folder"

# ---- uninstall: program and autostart gone, data kept ----
wine reg add "$run_key" /v "Corvanta Tapwell" /d "\"C:\\x\\Tapwell.exe\" /StartUp" /f >/dev/null
msiexec /x "Z:${work//\//\\}\\next\\Tapwell-$next-x64.msi" /qn || fail "the uninstall failed (status $?)"
[ ! -e "$installed/Tapwell.exe" ] || fail "the uninstall left the program"
[ -z "$(find "$installed" -type f 2>/dev/null)" ] || fail "the uninstall left files behind"
[ ! -e "$shortcut" ] || fail "the uninstall left the Start-menu shortcut"
[ -z "$(uninstall_entries)" ] || fail "the uninstall left '$(uninstall_entries)'"
! wine reg query "$run_key" /v "Corvanta Tapwell" >/dev/null 2>&1 || fail "the uninstall left the start-with-Windows value"
data_sum | diff -u "$work/data-before" - || fail "the uninstall changed the data folder"
echo "PASS"
