#!/usr/bin/env bash
# "Tapwell.exe /Diagnostics FILE" asks the running Tapwell for its report: with a Notepad
# profile holding an item on F8 and a disabled one on F7, F8, F7 and F9 pressed in Notepad
# are reported as fired (with the item's name), disabled and no-item (with the profile's
# name); an item on a combination another program has registered, and one on Win+L, are
# listed as conflicts. "Tapwell.exe /Inspect" opens the inspector of the running Tapwell, which lists
# the same events. A report that cannot be written, and a request with no Tapwell running,
# end with a non-zero code and say why on standard error.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
tapwell_pid=""
notepad_pid=""
holder_pid=""

source "$(dirname "$0")/lib/profiles.sh"
source "$(dirname "$0")/lib/notepad.sh"
source "$(dirname "$0")/lib/ui.sh"
use_data_folder

cleanup() {
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  # It has no window to close: it is ended.
  wine_stop_program tapwell_e2e_hotkey_holder.exe "$holder_pid" /f
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The profiles ----

NOTEPAD_ID="{0E2E7E57-0000-4000-8000-0000000000D1}"
named() { sed "s|<Name></Name>|<Name>$1</Name>|"; }
disabled() { sed "s|<Enable>true</Enable>|<Enable>false</Enable>|"; }
profile "$NOTEPAD_ID" "Notepad" 'C:\windows\system32\notepad.exe' \
  "$(item "$(code 0x77 0x42)" 3 0 0 "$(text 'hi')" | named Greeting)" \
  "$(item "$(code 0x76 0x41)" 3 0 0 "$(text 'no')" | named 'Old greeting' | disabled)" \
  "$(item "$(code 0x79 0x44 $(( CTRL | ALT )))" 3 0 0 "$(text 'x')" | named Snap)" \
  "$(item "$(code 0x4C 0x26 $(( 0x800000 )))" 3 0 0 "$(text 'x')" | named Lock)"
profile "$DEFAULT_ID" "Default" ""
profile_index "$NOTEPAD_ID" "$DEFAULT_ID"

# diagnostics FILE: runs the request; its exit code in $rc, its standard error in $err.
diagnostics() {
  rc=0
  wine "$dist/Tapwell.exe" /Diagnostics "$1" 2>"$work/stderr" || rc=$?
  err=$(grep -v -e '^[0-9a-f]*:fixme:' -e '^[0-9a-f]*:err:' "$work/stderr" || true)
}

# ---- F8, F7, F9 in Notepad, with Ctrl+Alt+F10 held by another program ----

wine "$bin/tapwell_e2e_hotkey_holder.exe" "$(winepath -w "$work/holding")" &
holder_pid=$!
for ((i = 0; i < 200; i++)); do
  [ -e "$work/holding" ] && break
  sleep 0.1
done
[ -e "$work/holding" ] || fail "the other program did not register its hotkey"
start_tapwell_and_notepad
xdotool key F8
wait_text "qhi" "F8 on the Notepad profile's item"
xdotool key F7 F9 q
# The sentinel arrived, so the hook has seen the keys before it.
wait_text "qhiq" "F7 and F9 fire nothing"

report="$work/report.txt"
diagnostics "$(winepath -w "$report")"
[ "$rc" = 0 ] || fail "/Diagnostics ended with $rc: $err"
[ -s "$report" ] || fail "/Diagnostics wrote no report"
expect_line() {  # PATTERN WHAT
  grep -qP "$1" "$report" || { cat "$report"; fail "the report has no line for $2"; }
}
expect_line '^\S+\tF8\tphysical\tnotepad\.exe\tNotepad\tfired\tGreeting$' "F8 that fired"
expect_line '^\S+\tF7\tphysical\tnotepad\.exe\tNotepad\tdisabled\tOld greeting$' "the disabled F7"
expect_line '^\S+\tF9\tphysical\tnotepad\.exe\tNotepad\tno-item\t$' "F9 without an item"
expect_line '^hooks\tactive\treinstalled\t\d+$' "the hooks"
expect_line '^conflict\tNotepad\tSnap\t\S+ \+ \S+ \+ F10\tregistered\t.+$' "the combination another program holds"
expect_line '^conflict\tNotepad\tLock\tWindows \+ L\twindows\tLock the computer$' "Win+L"
expect_line '^profile\tNotepad\t4 items\tC:\\windows\\system32\\notepad\.exe$' "the Notepad profile"
expect_line '^version\t\d+\.\d+\.\d+\.\d+$' "the version"
echo "ok: the report tells fired, disabled and no-item, and the conflicts"
# The item rows carry the same marks: a picture to look at.
ui_select_row "Corvanta Tapwell" "class=SysListView32;index=0" 0
ui_screenshot "Corvanta Tapwell" conflict-marks >/dev/null

# ---- The inspector ----

rc=0
wine "$dist/Tapwell.exe" /Inspect 2>/dev/null || rc=$?
[ "$rc" = 0 ] || fail "/Inspect ended with $rc"
inspector=$(ui_wait_window "title=Corvanta Tapwell - Inspector" 20) || fail "/Inspect showed no inspector"
events="class=SysListView32"
# Columns: time, trigger, source, program, window, profile, outcome, item.
row_of() {  # TRIGGER OUTCOME: the first row with both, or nothing
  local rows r
  rows=$(ui_count "$inspector" "$events")
  for ((r = 0; r < rows; r++)); do
    if [ "$(ui_item_text "$inspector" "$events" "$r" 1)" = "$1" ] &&
       [ "$(ui_item_text "$inspector" "$events" "$r" 6)" = "$2" ]; then
      echo "$r"
      return
    fi
  done
}
fired=$(row_of F8 Fired)
[ -n "$fired" ] || fail "the inspector lists no F8 that fired"
[ "$(ui_item_text "$inspector" "$events" "$fired" 7)" = "Greeting (Type Text, No repeat)" ] ||
  fail "the inspector's F8 row names '$(ui_item_text "$inspector" "$events" "$fired" 7)'"
[ -n "$(row_of F7 "Item disabled")" ] || fail "the inspector lists no disabled F7"
echo "ok: /Inspect opens the inspector with the events"

# ---- Failures ----

diagnostics 'C:\no such folder\report.txt'
[ "$rc" != 0 ] || fail "a report that cannot be written ended with 0"
grep -q "could not be written" <<<"$err" || fail "no reason on standard error for an unwritable report: '$err'"
echo "ok: an unwritable report fails with a message"

end_tapwell
diagnostics "$(winepath -w "$report")"
[ "$rc" != 0 ] || fail "/Diagnostics with no Tapwell running ended with 0"
grep -q "no Tapwell is running" <<<"$err" || fail "no reason on standard error without a running Tapwell: '$err'"
echo "ok: without a running Tapwell the request fails with a message"
