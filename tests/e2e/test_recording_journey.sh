#!/usr/bin/env bash
# Recording through the item editor, driven from outside as a user does it, with a profile
# for Notepad whose two text items (F2, F3) become recorded ones:
# - F2 turned into a multi-key macro: the pauses switched on in its options dialog,
#   "a", a pause, "b" typed while the recording window is up, stopped with its button;
#   in Notepad F2 types "a", then after the pause "b";
# - the macro recorded again and cancelled: its saved events are back, and so after a
#   recording, with the keyboard kept from other programs, that outgrows the buffer
#   ("Buffer Full");
# - F3 turned into a track started and stopped with F12 around a typed "c"; in Notepad F3
#   types "c";
# - the closing question of a changed editor: Cancel stays, No discards, Yes saves.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"
source "$(dirname "$0")/lib/ui.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
source "$(dirname "$0")/lib/profiles.sh"
tapwell_pid="" notepad_pid=""
cleanup() {
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"; ui_report Tapwell.exe "${editor:-}" "${recorder:-}"' ERR
# The lines of the call, innermost first, tell which step failed; the windows left tell why.
fail() {
  local calls=("${BASH_LINENO[@]}")
  unset "calls[-1]"
  echo "FAIL: $* (line ${calls[*]})"
  import -window root "$(dirname "$0")/../../build/screenshots/test_recording_journey-failure.png" 2>/dev/null || true
  ui_report Tapwell.exe "${editor:-}" "${recorder:-}"
  exit 1
}

use_data_folder
NOTEPAD_ID="{2B9C43A1-6D0E-4F57-8C21-0A1B2C3D4E5F}"
profile "$NOTEPAD_ID" "Notepad" "notepad.exe" \
  "$(item "$(code 0x71 0x3C)" 3 0 0 "$(text 'f2')")" \
  "$(item "$(code 0x72 0x3D)" 3 0 0 "$(text 'f3')")"
profile "$DEFAULT_ID" "Default" ""
profile_index "$NOTEPAD_ID" "$DEFAULT_ID"

main="title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm"
top="title=Corvanta Tapwell;process=Tapwell.exe;index=0"
box="class=#32770;process=Tapwell.exe"
items="class=SysListView32;index=1"
events="class=SysListView32;index=0"  # the multi-key page's event list
track_events="class=SysListView32;index=1"  # the playback page's

wine "$dist/Tapwell.exe" & tapwell_pid=$!
main_window=$(ui_wait_window "$main" 60) || fail "no main window"
sleep 1
ui_select_row "$main" "class=SysListView32;index=0" 0
[ "$(ui_count "$main" "$items")" = 2 ] || fail "the Notepad profile should show its two items"

wine notepad.exe & notepad_pid=$!
notepad=$(wine_wait_for_window ".*Notepad" 30) || fail "Notepad did not start"
sleep 3  # the process table is refreshed once a second

# edit_item ROW: the item editor of the item in ROW, opened by a double click.
edit_item() {
  timeout 60 wine "$dist/Tapwell.exe"  # a second start brings the main window to the front
  sleep 1
  ui_click "$main" "$items" double "row=$1"
  editor=$(window_over "$main_window") || fail "a double click on item $1 opened no editor"
}
# window_over WINDOW: the newest window of Tapwell once it is another than WINDOW.
window_over() {
  local newest
  for ((i = 0; i < 40; i++)); do
    newest=$(ui_find_window "$top" 2>/dev/null || true)
    [ -n "$newest" ] && [ "$newest" != "$1" ] && { echo "$newest"; return 0; }
    sleep 0.25
  done
  return 1
}
# visible_button EDITOR TEXT: the handle of the shown button with TEXT, its access key's "&"
# aside (each event page has one).
visible_button() {
  ui_list "$1" | awk -v text="$2" '{ line = $0; gsub(/&/, "", line) }
    $2 == "Button" && / visible/ && index(line, "\"" text "\"") {print $1; exit}'
}
# record EDITOR: clicks the record button of the page shown; prints the recording window.
record() {
  local button recorder
  button=$(visible_button "$1" "Record")
  [ -n "$button" ] || fail "the page shows no record button"
  ui_click "$1" "hwnd=$button"
  window_over "$1" || fail "no recording window"
}
close_ok() {  # EDITOR: OK, and the main window is back
  ui_wait_for true is-enabled "$1" "text=OK" || fail "the editor's OK stayed disabled"
  ui_click "$1" "text=OK"
  ui_wait_gone "hwnd=$1" 10 || fail "the item editor stayed"
  ui_wait_window "$main" 10 >/dev/null || fail "the main window did not come back"
}
close_cancel() {
  ui_click "$1" "text=Cancel"
  ui_wait_gone "hwnd=$1" 10 || fail "the item editor stayed after Cancel"
  ui_wait_window "$main" 10 >/dev/null || fail "the main window did not come back"
}

notepad_text() { wine "$bin/tapwell_e2e_notepad_probe.exe" text 2>/dev/null; }
notepad_in_front() {
  eval "$(xdotool getwindowgeometry --shell "$notepad")"
  xdotool mousemove $((X + 200)) $((Y + 120)) click 1
  sleep 0.5
}
wait_notepad_text() {  # EXPECTED [SECONDS]
  for ((i = 0; i < ${2:-12} * 4; i++)); do
    [ "$(notepad_text)" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}

# ---- F2: a multi-key macro with its pauses ----
edit_item 0
ui_select_row "$editor" "class=ListBox;index=0" 1  # multi-key
sleep 0.5
ui_click "$editor" "hwnd=$(visible_button "$editor" "Recording Options...")"
options=$(window_over "$editor") || fail "no multi-key options"
ui_check "$options" "text=Record the pauses between keys"
ui_click "$options" "text=OK"
ui_wait_gone "hwnd=$options" 10 || fail "the options dialog stayed"

recorder=$(record "$editor")
sleep 0.5
ui_is_enabled "$recorder" "class=TapwellControl;index=0" && fail "the stop button is enabled before any key"
ui_screenshot "$recorder" multi-key-recording >/dev/null
xdotool key a
sleep 1.5
xdotool key b
sleep 0.5
ui_click "$recorder" "class=TapwellControl;index=0"  # Stop Recording
ui_wait_gone "hwnd=$recorder" 10 || fail "the stop button did not end the recording"
[ "$(ui_count "$editor" "$events")" = 4 ] || fail "a and b should give four events, not $(ui_count "$editor" "$events")"
ui_screenshot "$editor" recorded-macro >/dev/null
close_ok "$editor"

notepad_in_front
xdotool key F2
seen_a="" seen_ab=""
for ((i = 0; i < 60; i++)); do
  now=$(date +%s.%N)
  case "$(notepad_text)" in
    a) [ -n "$seen_a" ] || seen_a=$now ;;
    ab) seen_ab=$now; break ;;
  esac
  sleep 0.1
done
[ -n "$seen_ab" ] || fail "F2 did not type 'ab' in Notepad (it shows '$(notepad_text)')"
[ -n "$seen_a" ] || fail "the macro typed 'ab' without its recorded pause"
awk -v a="$seen_a" -v b="$seen_ab" 'BEGIN { exit !(b - a >= 0.8) }' ||
  fail "the recorded pause of 1.5 s became $(awk -v a="$seen_a" -v b="$seen_ab" 'BEGIN { print b - a }') s"

# ---- the macro recorded again and cancelled, then a recording beyond the buffer ----
edit_item 0
[ "$(ui_count "$editor" "$events")" = 4 ] || fail "the editor does not show the macro's four events"
recorder=$(record "$editor")
sleep 0.5
xdotool key z z
sleep 0.5
ui_click "$recorder" "class=TapwellControl;index=1"  # Cancel
ui_wait_gone "hwnd=$recorder" 10 || fail "Cancel did not end the recording"
[ "$(ui_count "$editor" "$events")" = 4 ] || fail "a cancelled recording did not bring the saved events back"

# Other programs kept from the keyboard while recording: the flood of keys below reaches
# no window.
ui_click "$editor" "hwnd=$(visible_button "$editor" "Recording Options...")"
options=$(window_over "$editor") || fail "no multi-key options"
ui_check "$options" "class=Button;index=1"
ui_click "$options" "text=OK"
ui_wait_gone "hwnd=$options" 10 || fail "the options dialog stayed"
recorder=$(record "$editor")
sleep 0.5
# 4,100 keys give 8,200 events: the 8,193rd ends the recording.
xdotool type --delay 2 "$(head -c 4100 /dev/zero | tr '\0' 'q')"
full=$(ui_wait_window "$box" 60) || fail "no message after 8,193 events"
ui_get_text "$full" "class=Static;index=1" | grep -q "8192" || fail "the message is not Buffer Full"
ui_click "$full" "text=OK"
ui_wait_gone "hwnd=$full" 10 || fail "the Buffer Full message stayed"
ui_wait_gone "hwnd=$recorder" 10 || fail "the recording window stayed after Buffer Full"
[ "$(ui_count "$editor" "$events")" = 4 ] || fail "a full recording did not bring the saved events back"
close_cancel "$editor"

# ---- F3: a track between two presses of F12 ----
edit_item 1
ui_select_row "$editor" "class=ListBox;index=0" 4  # playback
sleep 0.5
recorder=$(record "$editor")
sleep 0.5
ui_screenshot "$recorder" track-waiting >/dev/null
xdotool key F12
sleep 0.5
xdotool key c
sleep 0.5
ui_screenshot "$recorder" track-recording >/dev/null
xdotool key F12
ui_wait_gone "hwnd=$recorder" 10 || fail "F12 did not end the track"
[ "$(ui_count "$editor" "$track_events")" = 2 ] || fail "the track should hold c's two events, not $(ui_count "$editor" "$track_events")"
close_ok "$editor"
notepad_in_front
xdotool key F3
wait_notepad_text "abc" || fail "F3 did not replay the track (Notepad shows '$(notepad_text)')"

# ---- the closing question ----
# rename EDITOR NAME: the name box of the page shown.
rename() {
  local name
  name=$(ui_list "$1" | awk '$2 == "Edit" && / visible/ {print $1; exit}')
  ui_set_text "$1" "hwnd=$name" "$2"
  ui_wait_for true is-enabled "$1" "text=OK" || fail "a new name did not enable OK"
}
answer() {  # EDITOR BUTTON: closes the editor and answers the question with BUTTON
  ui_close "hwnd=$1"
  question=$(ui_wait_window "$box" 10) || fail "closing a changed editor asked nothing"
  ui_get_text "$question" "class=Static;index=1" | grep -q "Save the changes" || fail "the question is not Save?"
  ui_click "$question" "text=$2"
  ui_wait_gone "hwnd=$question" 10 || fail "the question stayed"
}
edit_item 1
rename "$editor" "Discarded"
answer "$editor" Cancel
sleep 0.5
ui_is_visible "hwnd=$editor" "text=OK" || fail "Cancel to the question closed the editor"
answer "$editor" No
ui_wait_gone "hwnd=$editor" 10 || fail "No to the question left the editor open"
edit_item 1
rename "$editor" "Track"
answer "$editor" Yes
ui_wait_gone "hwnd=$editor" 10 || fail "Yes to the question left the editor open"
ui_wait_window "$main" 10 >/dev/null || fail "the main window did not come back"

wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 30 || fail "Tapwell did not end"
tapwell_pid=""
file="$data/$NOTEPAD_ID.xml"
grep -q "<Name>Track</Name>" "$file" || fail "the saved name is not in the profile file"
! grep -q "Discarded" "$file" || fail "the name answered No was saved"
echo "PASS"
