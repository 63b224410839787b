#!/usr/bin/env bash
# Items fired while the user holds modifiers deliver exactly their own output to Notepad:
# the text of Ctrl+F1 arrives as text, Alt+F1 types its text and leaves Notepad's menu
# bar inactive, Shift+F2 on a single key gives the unshifted letter. After each, the
# modifier keys the system holds agree with what the user holds.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
tapwell_pid=""
notepad_pid=""

source "$(dirname "$0")/lib/profiles.sh"
use_data_folder

cleanup() {
  # Notepad asks about unsaved text: it is ended, not closed.
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

probe() { wine "$bin/tapwell_e2e_notepad_probe.exe" "$@" 2>/dev/null; }
fail() {
  echo "FAIL: $1"
  echo "--- Notepad's text: '$(probe text || true)'; modifiers held: '$(probe modifiers || true)'"
  exit 1
}

# wait_text TEXT WHAT: until Notepad's text is TEXT.
wait_text() {
  local now=""
  for ((i = 0; i < 40; i++)); do
    now=$(probe text) || true
    [ "$now" = "$1" ] && return 0
    sleep 0.25
  done
  fail "$2: Notepad's text is '$now', expected '$1'"
}
# no_modifiers_held WHAT: the system holds no modifier once the user holds none.
no_modifiers_held() {
  local held
  held=$(probe modifiers) || fail "the probe did not run ($1)"
  [ -z "$held" ] || fail "after $1 the system still holds the modifier keys $held"
}

# ---- The profile ----

F1=0x70 F1_SCAN=0x3B
CTRL_F1=$(code $F1 $F1_SCAN "$CTRL") ALT_F1=$(code $F1 $F1_SCAN "$ALT")
SHIFT_F2=$(code 0x71 0x3C "$SHIFT")
KEY_Z=$(code 0x5A 0x2C)
profile "$DEFAULT_ID" "Default" "" \
  "$(item "$CTRL_F1" 3 0 0 "$(text 'hi')")" \
  "$(item "$ALT_F1" 3 0 0 "$(text 'ab')")" \
  "$(item "$SHIFT_F2" 0 0 "$KEY_Z")"
profile_index "$DEFAULT_ID"

# ---- Start ----

wine "$dist/Tapwell.exe" &
tapwell_pid=$!
wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "Tapwell's main window did not appear"
wine notepad &
notepad_pid=$!
notepad_window=$(wine_wait_for_window ".*Notepad" 60) || fail "Notepad did not appear"

# Notepad in front with the keyboard focus: an unbound key lands in its text.
for attempt in 1 2 3; do
  eval "$(xdotool getwindowgeometry --shell "$notepad_window")"
  xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 )) click 1
  xdotool key q
  [ "$(probe text)" = "q" ] && break
  sleep 0.5
done
wait_text "q" "focusing Notepad"

# ---- Ctrl+F1: the text, not Ctrl+H, Ctrl+I ----

xdotool keydown ctrl key F1
wait_text "qhi" "Ctrl+F1 on a text item"
# Ctrl is still held, and the system knows it.
[ "$(probe modifiers)" = "A2" ] || fail "with Ctrl held after the item the system holds '$(probe modifiers)'"
xdotool keyup ctrl
no_modifiers_held "Ctrl+F1"
echo "ok: Ctrl+F1 typed 'hi' as text"

# ---- Alt+F1: the text, and no menu bar afterwards ----

xdotool key alt+F1
wait_text "qhiab" "Alt+F1 on a text item"
[ "$(probe menu)" = "none" ] || fail "Notepad's menu bar was activated by Alt+F1"
no_modifiers_held "Alt+F1"
xdotool key x
wait_text "qhiabx" "a letter typed after Alt+F1"
echo "ok: Alt+F1 typed 'ab' and the next letter landed in the text"

# ---- Shift+F2: the single key as it is, unshifted ----

xdotool key shift+F2
wait_text "qhiabxz" "Shift+F2 on a single-key item"
no_modifiers_held "Shift+F2"
echo "ok: Shift+F2 typed a lower-case z"

# ---- End ----

wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 20 || fail "Tapwell did not end after its window was closed"
tapwell_pid=""
echo "PASS"
