#!/usr/bin/env bash
# With no Documents folder known, Tapwell has no data folder: it starts with a default
# profile, says at once that nothing can be saved, writes no file anywhere (not beside the
# folder it was started from, not in a data folder found some other way), and at exit keeps
# what the user changed in a recovery copy and says where.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
source "$(dirname "$0")/lib/profiles.sh"
source "$(dirname "$0")/lib/ui.sh"
use_data_folder
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
personal=$(wine reg query "$shell_folders" /v Personal 2>/dev/null | sed -n 's/.*REG_EXPAND_SZ *//p' | tr -d '\r')
[ -n "$personal" ] || { echo "FAIL: the prefix names no Documents folder to begin with"; exit 1; }
recovery=""
pid=""
cleanup() {
  wine_stop_program Tapwell.exe "$pid" /f
  wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d "$personal" /f >/dev/null 2>&1
  [ -z "$recovery" ] || rm -rf "$recovery" "$recovery.unreported"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

main="title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm"
A="{0A0A0A0A-0000-0000-0000-00000000000A}"
profile "$A" "Alpha" "" "$(item "$(code 0x70 0x3B)" 6 0 1)"
profile_index "$A"
cp -a "$data" "$work/data-at-start"
recoveries() { find "$WINEPREFIX/drive_c/users" -type d -path '*/Corvanta Tapwell/Recovery/*' 2>/dev/null | sort; }
recoveries_before=$(recoveries)

wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d "" /f >/dev/null 2>&1
mkdir "$work/started-here"
(cd "$work/started-here" && exec wine "$dist/Tapwell.exe") & pid=$!
ui_wait_window "$main" 60 >/dev/null || fail "no main window without a Documents folder"
ui_wait_for true is-visible "$main" "text=Your changes cannot be saved" ||
  fail "the main window does not say that nothing can be saved"
ui_screenshot "$main" no-data-folder >/dev/null
[ "$(ui_count "$main" "class=SysListView32;index=0")" = 1 ] || fail "the profile list is not the default profile alone"

# The more menu's styles: "Windows" first.
ui_click "$main" "id=111"
sleep 0.5
xdotool key Down Down Down Down Down Right Return
sleep 1
wine_close_program Tapwell.exe
box="class=#32770;process=Tapwell.exe"
ui_wait_window "$box" 30 >/dev/null || fail "no word at exit of where the changes went"
said=$(ui_get_text "$box" "class=Static;index=1")
ui_click "$box" "text=OK"
wine_wait_exit "$pid" 30 || fail "Tapwell did not end"
pid=""

recovery=$(comm -13 <(echo "$recoveries_before") <(recoveries) | head -n 1)
[ -n "$recovery" ] || fail "no recovery copy was kept"
grep -qF "$(basename "$recovery")" <<<"$said" || fail "the exit box does not name the recovery copy: $said"
grep -q '<SystemStyle>Windows</SystemStyle>' "$recovery/Configures.xml" ||
  fail "the recovery copy lacks the chosen style: $(ls "$recovery")"
diff -r "$data" "$work/data-at-start" >/dev/null || fail "the data folder was written although it was not known"
[ -z "$(ls -A "$work/started-here")" ] || fail "files were written beside the start folder: $(ls -A "$work/started-here")"
[ ! -e "$WINEPREFIX/drive_c/Corvanta Tapwell" ] || fail "a data folder was made at the drive's root"

# With the Documents folder back, the next start says once where the copy is.
wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d "$personal" /f >/dev/null 2>&1
wine "$dist/Tapwell.exe" & pid=$!
ui_wait_window "$box" 60 >/dev/null || fail "the next start does not tell of the recovery copy"
ui_get_text "$box" "class=Static;index=1" | grep -qF "$(basename "$recovery")" ||
  fail "the next start's box does not name the recovery copy"
ui_click "$box" "text=OK"
ui_wait_window "$main" 60 >/dev/null || fail "no main window after the recovery box"
wine_close_program Tapwell.exe
wine_wait_exit "$pid" 30 || fail "Tapwell did not end"
pid=""
[ ! -e "$recovery.unreported" ] || fail "the recovery copy would be told of again"
echo "PASS"
