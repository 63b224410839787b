#!/usr/bin/env bash
# A new user's first minutes in the main window, on a fresh data folder, driven from
# outside with the mouse, the keyboard and the UI driver:
# - a profile for Notepad made through the profile editor (the program chosen in the open
#   dialog) and its row at the top, pictured while Notepad runs;
# - an item on Ctrl+F1 that types "hi", made through the hotkey dialog and the item
#   editor, typing "hi" into Notepad;
# - a second item on a mouse button (a block), and the same button refused for a third;
# - the first item disabled (Ctrl+F1 types nothing), enabled again, and deleted;
# - the profile exported, the file the same as the one saved at exit;
# - a second start bringing the window back in front;
# - three files imported of which one is no profile: one error box, two profiles added;
# - another style chosen in the more menu, found in Configures.xml after exit, with the
#   profiles in Groups.xml and their files.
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
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"; ui_report Tapwell.exe "${editor:-}" "${hotkey_dialog:-}" "${dialog:-}"' ERR
# The lines of the call, innermost first, tell which step failed; the windows left tell why.
fail() {
  local calls=("${BASH_LINENO[@]}")
  unset "calls[-1]"
  echo "FAIL: $* (line ${calls[*]})"
  ui_report Tapwell.exe "${editor:-}" "${hotkey_dialog:-}" "${dialog:-}"
  exit 1
}
windows_path() { echo "Z:${1//\//\\}"; }

use_data_folder
main="title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm"
# The newest window of the program (a dialog over the main window), or a system dialog.
top="title=Corvanta Tapwell;process=Tapwell.exe;index=0"
profiles="class=SysListView32;index=0"
menu="class=#32768;process=Tapwell.exe"
in_front="$main;front=1"

# typing_reaches_edit WINDOW WHAT: waits until an edit of the window (a file dialog's name,
# the hotkey dialog's shortcut input) has the focus, so that keys pressed now reach it.
typing_reaches_edit() {
  for ((i = 0; i < 80; i++)); do
    ui_input_state "$1" 2>/dev/null | grep -q ', focus 0x[0-9A-F]* (Edit ' && return 0
    sleep 0.25
  done
  fail "$2 did not get the focus ($(ui_input_state "$1" 2>&1))"
}

# choose_in_menu KEY...: once the pop-up menu just asked for is on the screen (a loaded
# machine opens it late, and keys before it go elsewhere), walks it with the keys; returns
# once the menu has gone, and with it the chosen command has run.
choose_in_menu() {
  ui_wait_window "$menu" 20 >/dev/null || fail "no menu opened"
  xdotool key "$@"
  ui_wait_gone "$menu" 20 || fail "the menu stayed open"
}

wine "$dist/Tapwell.exe" & tapwell_pid=$!
main_window=$(ui_wait_window "$main" 60) || fail "no main window"
ui_wait_for 1 count "$main" "$profiles" || fail "a fresh start should list only the default profile"

# The context menu of the empty part of the profile list: "New..." comes first.
right_click_below_rows() {
  local x y w h
  read -r x y w h < <(ui_rect "$main" "$profiles")
  xdotool mousemove $((x + 60)) $((y + h - 20)) click 3
}
right_click_below_rows
choose_in_menu Down Return
ui_wait_window "title=Corvanta Tapwell;process=Tapwell.exe;index=1" 10 >/dev/null || fail "no profile editor"
editor=$(ui_find_window "$top")
ui_click "$editor" "class=TapwellControl;index=0"  # the add button
dialog=$(ui_wait_window "class=#32770;process=Tapwell.exe" 20) || fail "no open dialog for the program"
typing_reaches_edit "$dialog" "the open dialog's file name"
xdotool type --delay 20 'C:\windows\notepad.exe'
xdotool key Return
ui_wait_gone "class=#32770;process=Tapwell.exe" 10 || fail "the open dialog stayed"
[ "$(ui_count "$editor" "class=ListBox")" = 1 ] || fail "the program is not in the editor's list"
ui_is_enabled "$editor" "text=OK" || fail "OK stays disabled with a program chosen"
name=$(ui_get_text "$editor" "class=Edit;index=0")
[ -n "$name" ] || fail "the program's name did not fill the empty name"
ui_screenshot "$editor" profile-editor >/dev/null
ui_click "$editor" "text=OK"
ui_wait_gone "hwnd=$editor" 10 || fail "the profile editor stayed open"
[ "$(ui_count "$main" "$profiles")" = 2 ] || fail "the new profile has no row"
[ "$(ui_selected "$main" "$profiles")" = 0 ] || fail "the new profile is not selected at the top"

wine notepad.exe & notepad_pid=$!
notepad=$(wine_wait_for_window ".*Notepad" 30) || fail "Notepad did not start"
sleep 3  # the process table is refreshed once a second
ui_screenshot "$main" with-notepad-running >/dev/null

# new_item_editor: the item editor that follows the hotkey dialog, once it has taken the
# main window's place.
new_item_editor() {
  ui_wait_gone "hwnd=$main_window" 20 || fail "no item editor took the main window's place"
  ui_find_window "$top"
}

# A new item: the trigger in the hotkey dialog, then the kind and its text in the editor.
ui_click "$main" "id=107"  # the new-item button
ui_wait_window "title=Corvanta Tapwell;process=Tapwell.exe;index=1" 10 >/dev/null || fail "no hotkey dialog"
hotkey_dialog=$(ui_find_window "$top")
typing_reaches_edit "$hotkey_dialog" "the hotkey dialog's shortcut input"
# As a person presses it: Ctrl first, then F1 a moment later.
xdotool keydown ctrl; sleep 0.2; xdotool key F1; sleep 0.2; xdotool keyup ctrl
[ "$(ui_get_text "$hotkey_dialog" "class=Edit;index=0")" = "Control + F1" ] || fail "the hotkey dialog did not show Control + F1"
ui_wait_for true is-enabled "$hotkey_dialog" "text=OK" || fail "Ctrl+F1 did not enable OK in the hotkey dialog"
ui_click "$hotkey_dialog" "text=OK"
ui_wait_gone "hwnd=$hotkey_dialog" 10 || fail "the hotkey dialog stayed"
editor=$(new_item_editor)
ui_select_row "$editor" "class=ListBox;index=0" 3  # the text kind
for ((i = 0; i < 40; i++)); do
  memo=$(ui_list "$editor" | awk '$2 == "Edit" && / visible/ && $(NF-1) > 100 {print $1; exit}')
  [ -n "$memo" ] && break
  sleep 0.25
done
[ -n "$memo" ] || fail "the text page shows no text box"
ui_set_text "$editor" "hwnd=$memo" "hi"
ui_wait_for true is-enabled "$editor" "text=OK" || fail "a text did not enable the editor's OK"
ui_screenshot "$editor" item-editor-text >/dev/null
ui_click "$editor" "text=OK"
ui_wait_gone "hwnd=$editor" 10 || fail "the item editor stayed"
ui_wait_window "$main" 10 >/dev/null || fail "the main window did not come back"
[ "$(ui_count "$main" "class=SysListView32;index=1")" = 1 ] || fail "the new item has no row"

# A block on the first extra mouse button; the same button again is refused.
new_mouse_item() {
  ui_click "$main" "id=107"
  ui_wait_window "title=Corvanta Tapwell;process=Tapwell.exe;index=1" 10 >/dev/null || fail "no hotkey dialog"
  hotkey_dialog=$(ui_find_window "$top")
  ui_click "$hotkey_dialog" "text=Mouse button"
  ui_wait_for true is-enabled "$hotkey_dialog" "text=OK" || fail "a mouse button did not enable OK"
  ui_click "$hotkey_dialog" "text=OK"
}
new_mouse_item
ui_wait_gone "hwnd=$hotkey_dialog" 10 || fail "the hotkey dialog stayed"
editor=$(new_item_editor)
ui_select_row "$editor" "class=ListBox;index=0" 8  # block
ui_wait_for true is-enabled "$editor" "text=OK" || fail "the block kind did not enable OK"
ui_click "$editor" "text=OK"
ui_wait_gone "hwnd=$editor" 10 || fail "the item editor stayed"
ui_wait_window "$main" 10 >/dev/null || fail "the main window did not come back"
[ "$(ui_count "$main" "class=SysListView32;index=1")" = 2 ] || fail "the mouse item has no row"
new_mouse_item
ui_wait_window "class=#32770;process=Tapwell.exe" 10 >/dev/null || fail "a duplicate trigger was not refused"
box=$(ui_find_window "class=#32770;process=Tapwell.exe")
ui_click "$box" "text=OK"
ui_wait_gone "hwnd=$box" 10 || fail "the duplicate's error box stayed"
ui_click "$hotkey_dialog" "text=Cancel"
ui_wait_gone "hwnd=$hotkey_dialog" 10 || fail "the hotkey dialog stayed after Cancel"
[ "$(ui_count "$main" "class=SysListView32;index=1")" = 2 ] || fail "a refused trigger added an item"

# Notepad in front (clicked near its top left corner, clear of the centred main window,
# which must not be in front: no hotkey fires over Tapwell's own windows): Ctrl+F1 types
# the text.
notepad_text() { wine "$bin/tapwell_e2e_notepad_probe.exe" text 2>/dev/null; }
notepad_in_front() { [ "$(wine "$bin/tapwell_e2e_notepad_probe.exe" front 2>/dev/null)" = front ]; }
ctrl_f1_in_notepad() {  # EXPECTED: Notepad's text afterwards
  eval "$(xdotool getwindowgeometry --shell "$notepad")"
  xdotool mousemove $((X + 200)) $((Y + 120)) click 1
  # A loaded machine brings Notepad to the front late; until then the keys go to Tapwell.
  for ((i = 0; i < 40; i++)); do
    notepad_in_front && break
    sleep 0.25
  done
  notepad_in_front || fail "Notepad did not come to the front"
  xdotool key ctrl+F1
  # For a failure's message: where the keys went, should the front have moved meanwhile.
  front_at_press=$(ui_foreground 2>&1)
  for ((i = 0; i < 12; i++)); do
    [ "$(notepad_text)" = "$1" ] && return 0
    sleep 0.25
  done
  [ "$(notepad_text)" = "$1" ]
}
ctrl_f1_in_notepad "hi" ||
  fail "Ctrl+F1 did not type 'hi' in Notepad (it shows '$(notepad_text)'; in front after the press: $front_at_press)"

# The item menu of the first item: Edit, Change hotkey, Disable/Enable, Advanced options, Delete.
item_menu() {  # DOWN-PRESSES
  local x y w h
  timeout 60 wine "$dist/Tapwell.exe"  # a second start brings the main window to the front
  ui_wait_window "$in_front" 30 >/dev/null || fail "a second start did not bring the main window to the front"
  ui_select_row "$main" "class=SysListView32;index=1" 0
  read -r x y w h < <(ui_rect "$main" "class=SysListView32;index=1")
  xdotool mousemove $((x + 100)) $((y + 25)) click 3
  local keys=()
  for ((i = 0; i < $1; i++)); do keys+=(Down); done
  choose_in_menu "${keys[@]}" Return
}
item_menu 3  # Disable
ctrl_f1_in_notepad "hi" || fail "a disabled item still typed"
sleep 1
[ "$(notepad_text)" = "hi" ] || fail "a disabled item still typed"
item_menu 3  # Enable
ctrl_f1_in_notepad "hihi" ||
  fail "the item enabled again did not type (Notepad shows '$(notepad_text)'; in front after the press: $front_at_press)"
item_menu 5  # Delete...
ui_wait_window "class=#32770;process=Tapwell.exe" 10 >/dev/null || fail "deleting an item asked nothing"
box=$(ui_find_window "class=#32770;process=Tapwell.exe")
ui_click "$box" "text=OK"
ui_wait_gone "hwnd=$box" 10 || fail "the question stayed"
[ "$(ui_count "$main" "class=SysListView32;index=1")" = 1 ] || fail "the item was not deleted"
wine_stop_program notepad.exe "$notepad_pid" /f
notepad_pid=""
# A second start brings the running window back in front.
timeout 60 wine "$dist/Tapwell.exe" || fail "the second start failed"
ui_wait_window "$in_front" 30 >/dev/null || fail "a second start did not bring the main window to the front"

# Export of the selected profile (the Notepad one, at the top): its menu's second entry.
exported="$work/exported.xml"
read -r x y w h < <(ui_rect "$main" "$profiles")
xdotool mousemove $((x + 60)) $((y + 30)) click 3
choose_in_menu Down Down Return
dialog=$(ui_wait_window "class=#32770;process=Tapwell.exe" 20) || fail "no save dialog for the export"
typing_reaches_edit "$dialog" "the save dialog's file name"
xdotool type --delay 20 "$(windows_path "$exported")"
xdotool key Return
for ((i = 0; i < 40; i++)); do [ -s "$exported" ] && break; sleep 0.25; done
[ -s "$exported" ] || fail "the export wrote no file"

# Import: two profiles and a file that is not one, chosen together in one folder.
imports="$work/imports"
mkdir -p "$imports"
(data="$imports" profile "{11111111-2222-3333-4444-555555555555}" "Mail" "")
(data="$imports" profile "{66666666-7777-8888-9999-AAAAAAAAAAAA}" "Games" "")
echo "this is no profile" >"$imports/notes.xml"
right_click_below_rows
choose_in_menu Down Down Return
dialog=$(ui_wait_window "class=#32770;process=Tapwell.exe" 20) || fail "no open dialog for the import"
typing_reaches_edit "$dialog" "the open dialog's file name"
xdotool type --delay 20 "$(windows_path "$imports")"
xdotool key Return
sleep 1
xdotool type --delay 20 '"{11111111-2222-3333-4444-555555555555}.xml" "notes.xml" "{66666666-7777-8888-9999-AAAAAAAAAAAA}.xml"'
xdotool key Return
# One error box, for notes.xml.
ui_wait_window "class=#32770;process=Tapwell.exe;title=Corvanta Tapwell" 20 >/dev/null ||
  fail "no error box for the file that is no profile"
box=$(ui_find_window "class=#32770;process=Tapwell.exe;title=Corvanta Tapwell")
ui_get_text "$box" "class=Static;index=1" | grep -q 'notes.xml' || fail "the error box does not name the file"
ui_click "$box" "text=OK"
ui_wait_gone "hwnd=$box" 10 || fail "the error box stayed"
sleep 1
[ -z "$(ui_find_window "class=#32770;process=Tapwell.exe" 2>/dev/null)" ] || fail "a second box appeared"
[ "$(ui_count "$main" "$profiles")" = 4 ] || fail "two profiles should have been imported"

# The more menu: Options, Import, About, Home page, then the styles; "Windows" first.
ui_click "$main" "id=111"
choose_in_menu Down Down Down Down Down Right Return
sleep 1
ui_screenshot "$main" windows-style >/dev/null

wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 30 || fail "Tapwell did not end"
tapwell_pid=""
grep -q '<SystemStyle>Windows</SystemStyle>' "$data/Configures.xml" || fail "the chosen style was not kept"
[ "$(grep -c '<ID>' "$data/Groups.xml")" = 4 ] || fail "Groups.xml does not list the four profiles"
notepad_file=$(grep -li 'notepad.exe' "$data"/*.xml | head -n 1)
[ -n "$notepad_file" ] || fail "the Notepad profile's file does not name Notepad"
cmp -s "$notepad_file" "$exported" || fail "the exported profile differs from the one saved at exit"
echo "PASS"
