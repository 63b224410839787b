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
source "$(dirname "$0")/lib/notepad.sh"
use_data_folder

cleanup() {
  # Notepad asks about unsaved text: it is ended, not closed.
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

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

start_tapwell_and_notepad

# ---- Ctrl+F1: the text, not Ctrl+H, Ctrl+I ----

xdotool keydown ctrl key F1
wait_text "qhi" "Ctrl+F1 on a text item"
# Ctrl is still held, and the system knows it.
held_modifiers "A2" "with Ctrl held after the item"
xdotool keyup ctrl
held_modifiers "" "after Ctrl+F1"
echo "ok: Ctrl+F1 typed 'hi' as text"

# ---- Alt+F1: the text, and no menu bar afterwards ----

xdotool key alt+F1
wait_text "qhiab" "Alt+F1 on a text item"
[ "$(probe menu)" = "none" ] || fail "Notepad's menu bar was activated by Alt+F1"
held_modifiers "" "after Alt+F1"
xdotool key x
wait_text "qhiabx" "a letter typed after Alt+F1"
echo "ok: Alt+F1 typed 'ab' and the next letter landed in the text"

# ---- Shift+F2: the single key as it is, unshifted ----

xdotool key shift+F2
wait_text "qhiabxz" "Shift+F2 on a single-key item"
held_modifiers "" "after Shift+F2"
echo "ok: Shift+F2 typed a lower-case z"

# ---- End ----

end_tapwell
echo "PASS"
