#!/usr/bin/env bash
# Timed commands fired while the user holds modifiers, in Notepad: the keys a command
# presses stay down from one delivery to the next, the user's never mix in, and once
# everything is let go the system holds no modifier.
#   Shift+F3: a recorded Shift down, Z down, Z up, Shift up, 50 ms apart, types "Z".
#   Ctrl+F1 held: Ctrl+C repeating while held copies in every pass and types no "c".
#   Shift+F2: a text typed one character every 40 ms keeps its capital and small letters.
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
  xdotool keyup shift ctrl F1 F2 F3 2>/dev/null || true
  # Notepad asks about unsaved text: it is ended, not closed.
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The profile ----

LSHIFT=0xA0 LSHIFT_SCAN=0x2A Z=0x5A Z_SCAN=0x2C RELEASED=2
SHIFT_F3=$(code 0x72 0x3D "$SHIFT") CTRL_F1=$(code 0x70 0x3B "$CTRL") SHIFT_F2=$(code 0x71 0x3C "$SHIFT")
profile "$DEFAULT_ID" "Default" "" \
  "$(item "$SHIFT_F3" 1 0 0 "$(inputs "$(key_event 0 $LSHIFT $LSHIFT_SCAN)" "$(key_event 50 $Z $Z_SCAN)" \
      "$(key_event 100 $Z $Z_SCAN $RELEASED)" "$(key_event 150 $LSHIFT $LSHIFT_SCAN $RELEASED)")")" \
  "$(item "$CTRL_F1" 6 1 9)" \
  "$(item "$SHIFT_F2" 3 0 0 "$(delayed_text 'Ab' 40)")"
profile_index "$DEFAULT_ID"

# ---- Start ----

start_tapwell_and_notepad

# ---- Shift+F3: the macro's own Shift makes a capital ----

xdotool keydown shift key F3
sleep 0.6
wait_text "qZ" "Shift+F3 on a macro pressing Shift around Z"
held_modifiers "A0" "with Shift still held after the macro"
xdotool keyup shift
held_modifiers "" "after Shift+F3"
echo "ok: Shift+F3 typed a capital Z"

# ---- Ctrl+F1 held: Ctrl+C in every pass ----

# Everything selected: a "c" typed without Ctrl would replace it.
xdotool key ctrl+a
xdotool keydown ctrl keydown F1
sleep 0.6
xdotool keyup F1 keyup ctrl
sleep 0.3
wait_text "qZ" "Ctrl+F1 held on Ctrl+C repeating"
held_modifiers "" "after Ctrl+F1"
# What was copied is there to paste.
xdotool key End ctrl+v
wait_text "qZqZ" "pasting what Ctrl+C copied"
echo "ok: Ctrl+C repeated under Ctrl+F1 copied and typed nothing"

# ---- Shift+F2: the text keeps its small letters and its capitals ----

xdotool keydown shift key F2
sleep 0.5
wait_text "qZqZAb" "Shift+F2 on a text typed a character at a time"
held_modifiers "A0" "with Shift still held after the text"
xdotool keyup shift
held_modifiers "" "after Shift+F2"
echo "ok: Shift+F2 typed 'Ab'"

# ---- End ----

end_tapwell
echo "PASS"
