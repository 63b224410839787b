#!/usr/bin/env bash
# The UI driver (lib/ui.sh over tapwell_ui_driver.exe) against tapwell_e2e_controls.exe, a
# window of standard controls that logs every notification it receives: windows and
# controls are found by every kind of name, each action reaches the program as a user's
# would (the log shows the notification), also when the program is busy for a while, a
# modal message box neither blocks the driver nor lets a click through to the window behind
# it, and a screenshot is what the screen shows.
set -euo pipefail
bin=$2
here=$(dirname "$0")
source "$here/../../scripts/wine-session.sh"
source "$here/lib/ui.sh"

work=$(mktemp -d)
log="$work/controls.log"
pid=""
window=""

cleanup() {
  wine_stop_program tapwell_e2e_controls.exe "$pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  if [ -n "$window" ]; then
    echo "--- the window:"
    ui_list "$window" 2>&1 || true
  fi
  if [ -f "$log" ]; then
    echo "--- the program's log:"
    cat "$log"
  fi
  exit 1
}
# expect WHAT EXPECTED ACTUAL
expect() { [ "$3" = "$2" ] || fail "$1 is '$3', expected '$2'"; }
# logged LINE: waits for the program to log LINE.
logged() {
  for ((i = 0; i < 200; i++)); do
    if grep -qxF "$1" "$log" 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  return 1
}

title="Tapwell E2E Controls — Prüfung ✓"
wine "$bin/tapwell_e2e_controls.exe" "$(winepath -w "$log")" &
pid=$!
window=$(ui_wait_window "$title" 60) || fail "the window '$title' did not appear"
logged READY || fail "the program did not get ready"

# ---- Names ----

for name in "prefix=Tapwell E2E Controls" "contains=Prüfung" "hwnd=$window" "$window" \
  "class=TapwellE2EControls;process=tapwell_e2e_controls.exe"; do
  expect "the window named '$name'" "$window" "$(ui_find_window "$name")"
done
press=$(ui_find "$window" id=101)
for name in "&Press me" "Press me" "text=&Press me" "class=button;index=0" "class=Button;id=101"; do
  expect "the control named '$name'" "$press" "$(ui_find "$window" "$name")"
done
expect "the second button" "$(ui_find "$window" id=104)" "$(ui_find "$window" "class=Button;index=1")"
# What names nothing fails, and says which name that was.
for call in "find-window|Tapwell E2E Controls" "find-window|class=TapwellE2EControls;process=other.exe" \
  "find|$window|Press" "find|$window|class=Button;index=9"; do
  IFS='|' read -ra arguments <<<"$call"
  if message=$(ui_driver "${arguments[@]}" 2>&1); then fail "'${arguments[*]}' found $message"; fi
  [[ $message == *"'${arguments[-1]}'"* ]] || fail "'${arguments[*]}' failed without naming it: $message"
done
ui_list "$window" | grep -q "^  0x[0-9A-F]* SysListView32 id=109 " || fail "the tree lacks the list view"
echo "ok: windows and controls found by caption, prefix, part, class, process, handle, id and index"

# ---- Buttons, edits, check boxes ----

ui_click "$window" "Press me"
logged CLICKED || fail "the button's parent did not hear of the click"
ui_wait_for "Pressed 1" get-text "$window" id=102 || fail "the click did not change the label"
# A program that takes its messages only after the driver has gone on (stopped meanwhile
# here) still gets the click.
kill -STOP "$pid"
ui_click "$window" "Press me"
kill -CONT "$pid"
ui_wait_for "Pressed 2" get-text "$window" id=102 || fail "a click on a program busy for a moment was lost"
text="Grüße, 日本 ✓"
ui_set_text "$window" id=103 "$text"
logged "EDIT $text" || fail "the edit's parent did not get EN_CHANGE with the text"
expect "the edit's text" "$text" "$(ui_get_text "$window" id=103)"

ui_check "$window" Remember
logged "CHECK 1" || fail "checking did not click the box"
ui_check "$window" Remember
expect "clicks on the box" 1 "$(grep -c '^CHECK' "$log")"
ui_is_checked "$window" Remember || fail "the box is not checked"
ui_uncheck "$window" "&Remember"
logged "CHECK 0" || fail "unchecking did not click the box"
if ui_is_checked "$window" Remember; then fail "the box is still checked"; fi

for row in "is-enabled id=101 true" "is-enabled Disabled false" "is-visible id=103 true" "is-visible Hidden false"; do
  read -r query control answer <<<"$row"
  expect "$query $control" "$answer" "$(ui_driver "$query" "$window" "$control")"
done
for control in Disabled Hidden; do
  if ui_click "$window" "$control" 2>/dev/null; then fail "a click on '$control' did not fail"; fi
done
echo "ok: clicks, typing (with EN_CHANGE) and check boxes reach the program"

# ---- Lists ----

# control | items | row to select | row to read | its text | the program's note
for row in "id=107|5|3|4|日本の梨|LIST" "id=108|4|2|1|Grün|COMBO" "id=109|1000|500|500|Row 500|ROW"; do
  IFS='|' read -r control count pick index item note <<<"$row"
  expect "the items of $control" "$count" "$(ui_count "$window" "$control")"
  expect "the selection of $control" -1 "$(ui_selected "$window" "$control")"
  ui_select_row "$window" "$control" "$pick"
  logged "$note $pick" || fail "selecting row $pick of $control was not notified"
  expect "the selection of $control" "$pick" "$(ui_selected "$window" "$control")"
  expect "item $index of $control" "$item" "$(ui_item_text "$window" "$control" "$index")"
done
expect "the combo box's text" Blau "$(ui_get_text "$window" id=108)"
expect "row 500's second column" 250000 "$(ui_item_text "$window" id=109 500 1)"
if ui_select_row "$window" id=109 1000 2>/dev/null; then fail "row 1000 of 1000 was selected"; fi

read -r x0 y0 w0 h0 <<<"$(ui_item_rect "$window" id=109 0)"
read -r x1 y1 w1 h1 <<<"$(ui_item_rect "$window" id=109 1)"
(( w0 > 0 && h0 > 0 && x1 == x0 && y1 == y0 + h0 && w1 == w0 && h1 == h0 )) ||
  fail "rows 0 and 1 are at '$x0 $y0 $w0 $h0' and '$x1 $y1 $w1 $h1'"

# Mouse clicks on rows scroll them into view first (row 500 is in view now).
ui_click "$window" id=109 row=3
logged "ROW 3" || fail "a click on row 3 did not select it"
ui_wait_for 3 selected "$window" id=109 || fail "row 3 is not the selection"
ui_click "$window" id=109 row=2 double
logged "DOUBLE 2" || fail "the double click on row 2 was not notified"
ui_click "$window" id=109 row=4 right
logged "RIGHT 4" || fail "the right click on row 4 was not notified"
ui_click "$window" id=107 row=1
logged "LIST 1" || fail "a click on the list box's row 1 did not select it"
ui_click "$window" "Press me" mouse
ui_wait_for "Pressed 3" get-text "$window" id=102 || fail "the mouse click did not press the button"
echo "ok: list view, list box and combo box counted, read and selected, with notifications"

# ---- A modal window ----

ui_click "$window" "Ask…"
question=$(ui_wait_window "Tapwell E2E Question" 10) || fail "the message box did not appear"
if ui_click "$window" "Press me" 2>/dev/null; then fail "a click reached the window behind the message box"; fi
ui_click "$question" OK
logged "ANSWER 1" || fail "OK in the message box did not answer it"
ui_wait_gone "$question" || fail "the message box stayed"
echo "ok: a button that opens a message box returns at once; the box's OK answers it"

# ---- Screenshot ----

shot=$(ui_screenshot "$window" controls) || fail "no screenshot"
read -r left top width height <<<"$(ui_rect "$window")"
expect "the screenshot's size" "$width $height" "$(identify -format '%w %h' "$shot")"
# What X shows there, but for a pixel or so (a caret may blink).
import -window root -crop "${width}x${height}+${left}+${top}" +repage "$work/screen.png"
different=$(compare -metric AE "$shot" "$work/screen.png" null: 2>&1) || true
(( different * 100 < width * height )) || fail "the screenshot differs from the screen in $different pixels"
echo "ok: the screenshot is the window as the screen shows it ($shot)"

ui_close "$window"
ui_wait_gone "$window" || fail "the window stayed after WM_CLOSE"
wine_wait_exit "$pid" 10 || fail "the program did not end"
wait "$pid" && status=0 || status=$?
pid=""
expect "the exit code" 0 "$status"
echo "PASS"
