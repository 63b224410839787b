#!/usr/bin/env bash
# The main window with the keyboard alone once Tapwell has started, driven from outside
# with xdotool (the UI driver only reads what the windows show):
# - Esc on the main window leaves Tapwell running and the window shown;
# - the Apps key and Shift+F10 open the selected item's menu at its row, and Esc closes it;
# - Enter opens the item editor, and Esc there closes it and brings the main window back;
# - Ctrl+N opens the hotkey dialog, which takes the key pressed; Enter held goes on to the
#   item editor, Esc held cancels the dialog;
# - Delete asks, and the question answered from the keyboard (Shift+Tab to OK, Enter)
#   deletes the item; the empty list then says how to make the first item.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"
source "$(dirname "$0")/lib/ui.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
source "$(dirname "$0")/lib/profiles.sh"
tapwell_pid=""
cleanup() {
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  ui_list 2>/dev/null | grep -E 'Tapwell.exe|#32770|#32768' || true
  exit 1
}

use_data_folder
# A profile for Notepad with two items, before the default profile.
NOTEPAD_ID="{0C0FFEE0-1111-2222-3333-444455556666}"
profile "$NOTEPAD_ID" "Notes" 'C:\windows\notepad.exe' \
  "$(item "$(code 0x70 0x3B "$CTRL")" 3 0 0 "$(text one)")" \
  "$(item "$(code 0x71 0x3C "$CTRL")" 3 0 0 "$(text two)")"
profile "$DEFAULT_ID" "Default Profile" ""
profile_index "$NOTEPAD_ID" "$DEFAULT_ID"

main="title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm"
items="class=SysListView32;index=1"
question="class=#32770;process=Tapwell.exe"
menu="class=#32768;process=Tapwell.exe"

# Keys go to the X window with the input focus: each step waits for it to be the window
# the keys are meant for, as a loaded machine may activate a new window late.
x_focus_on() {  # X-WINDOW
  for ((i = 0; i < 80; i++)); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}
x_focus_off() {  # X-WINDOW: another window took the focus
  for ((i = 0; i < 80; i++)); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" != "$1" ] && return 0
    sleep 0.25
  done
  return 1
}

wine "$dist/Tapwell.exe" & tapwell_pid=$!
ui_wait_window "$main" 60 >/dev/null || fail "no main window"
main=$(ui_find_window "$main")
main_x=$(wine_wait_for_window "Corvanta Tapwell" 30) || fail "the main window is not on the display"
x_focus_on "$main_x" || fail "the main window never got the keyboard"
[ "$(ui_count "$main" "$items")" = 2 ] || fail "the Notes profile's two items are not listed"

# Esc: nothing happens, Tapwell runs on; the keys after it, Tab from the profile list (which
# has the focus) to the item list and Down there, still reach the window.
xdotool key Escape Tab Down
ui_wait_for 1 selected "$main" "$items" || fail "Esc, Tab and Down did not select the second item"
kill -0 "$tapwell_pid" 2>/dev/null || fail "Esc on the main window ended Tapwell"
ui_is_visible "$main" "$items" || fail "Esc on the main window hid it"

# The Apps key and Shift+F10: the item's menu, at the row, wherever the pointer is.
xdotool mousemove 0 0
read -r lx ly _ _ < <(ui_rect "$main" "$items")
read -r _ ry _ rh < <(ui_item_rect "$main" "$items" 1)
row_top=$((ly + ry)) row_bottom=$((ly + ry + rh))
for keys in Menu shift+F10; do
  xdotool key "$keys"
  ui_wait_window "$menu" 10 >/dev/null || fail "$keys opened no menu"
  read -r _ my _ _ < <(ui_rect "$menu")
  ((my >= row_top && my <= row_bottom)) || fail "$keys opened the menu at $my, away from the row ($row_top-$row_bottom)"
  ui_screenshot "$menu" "item-menu-$keys" >/dev/null
  xdotool key Escape
  ui_wait_gone "$menu" 10 || fail "Esc left the menu of $keys open"
  x_focus_on "$main_x" || fail "the main window did not get the keyboard back after the menu"
  kill -0 "$tapwell_pid" 2>/dev/null || fail "Esc on the menu ended Tapwell"
done

# Enter edits the item; Esc closes the editor and the main window is back.
xdotool key Return
ui_wait_window "title=Corvanta Tapwell;process=Tapwell.exe;index=0;visible=1" 10 >/dev/null
for ((i = 0; i < 40; i++)); do
  editor=$(ui_find_window "title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm;index=0")
  [ "$editor" != "$main" ] && break
  sleep 0.25
done
[ "$editor" != "$main" ] || fail "Enter opened no item editor"
x_focus_off "$main_x" || fail "the item editor never got the keyboard"
ui_screenshot "$editor" item-editor >/dev/null
xdotool key Escape
ui_wait_gone "hwnd=$editor" 10 || fail "Esc left the item editor open"
ui_wait_window "hwnd=$main" 10 >/dev/null || fail "the main window stayed hidden after Esc in the item editor"
x_focus_on "$main_x" || fail "the main window did not get the keyboard back after the item editor"
ui_screenshot "$main" after-editor >/dev/null

# Ctrl+N: the hotkey dialog takes the key pressed; Enter held (as a user holds it, well
# over the second it takes) goes on to the item editor instead of being the trigger, which
# Esc tapped there cancels. Again Ctrl+N, and Esc held cancels the hotkey dialog itself.
newest_window() {  # the newest window of Tapwell that is neither the main window nor $1
  local w
  for ((i = 0; i < 40; i++)); do
    w=$(ui_find_window "title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm;index=0")
    [ "$w" != "$main" ] && [ "$w" != "${1:-}" ] && { echo "$w"; return 0; }
    sleep 0.25
  done
  return 1
}
hold() {  # KEY
  xdotool keydown "$1"
  sleep 3
  xdotool keyup "$1"
}
xdotool key ctrl+n
dialog=$(newest_window) || fail "Ctrl+N opened no hotkey dialog"
x_focus_off "$main_x" || fail "the hotkey dialog never got the keyboard"
xdotool key F6
ui_wait_for F6 get-text "hwnd=$dialog" "class=Edit;index=0" || fail "the hotkey dialog did not take F6"
hold Return
ui_wait_gone "hwnd=$dialog" 10 || fail "Enter held did not confirm the hotkey dialog"
editor=$(newest_window "$dialog") || fail "Enter held in the hotkey dialog opened no item editor"
x_focus_off "$main_x" || fail "the item editor never got the keyboard"
xdotool key Escape
ui_wait_gone "hwnd=$editor" 10 || fail "Esc left the new item's editor open"
x_focus_on "$main_x" || fail "the main window did not get the keyboard back after the new item's editor"
[ "$(ui_count "$main" "$items")" = 2 ] || fail "a cancelled new item was added"

xdotool key ctrl+n
dialog=$(newest_window) || fail "Ctrl+N opened no hotkey dialog the second time"
x_focus_off "$main_x" || fail "the hotkey dialog never got the keyboard"
hold Escape
ui_wait_gone "hwnd=$dialog" 10 || fail "Esc held did not cancel the hotkey dialog"
x_focus_on "$main_x" || fail "the main window did not get the keyboard back after the hotkey dialog"
! newest_window >/dev/null 2>&1 || fail "Esc held in the hotkey dialog went on to an item editor"
echo "ok: Ctrl+N, a key, Enter held goes on to the editor; Esc held cancels"

# Delete asks; Shift+Tab moves from Cancel to OK, Enter answers.
xdotool key Delete
ui_wait_window "$question" 10 >/dev/null || fail "Delete asked nothing"
box=$(ui_find_window "$question")
x_focus_off "$main_x" || fail "the question never got the keyboard"
ui_screenshot "$box" delete-question >/dev/null
xdotool key shift+Tab Return
ui_wait_gone "hwnd=$box" 10 || fail "the question stayed"
ui_wait_for 1 count "$main" "$items" || fail "the item was not deleted"
x_focus_on "$main_x" || fail "the main window did not get the keyboard back after the question"
xdotool key Delete
ui_wait_window "$question" 10 >/dev/null || fail "Delete asked nothing for the last item"
box=$(ui_find_window "$question")
x_focus_off "$main_x" || fail "the question never got the keyboard"
xdotool key shift+Tab Return
ui_wait_gone "hwnd=$box" 10 || fail "the question stayed"
ui_wait_for 0 count "$main" "$items" || fail "the last item was not deleted"
sleep 0.5
ui_screenshot "$main" empty-items >/dev/null

kill -0 "$tapwell_pid" 2>/dev/null || fail "Tapwell ended"
wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 30 || fail "Tapwell did not end"
tapwell_pid=""
[ "$(grep -c '<Command>' "$data/$NOTEPAD_ID.xml")" = 0 ] || fail "the deleted items are still in the profile's file"
echo "PASS"
