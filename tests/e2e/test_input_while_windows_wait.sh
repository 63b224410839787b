#!/usr/bin/env bash
# The desktop's input never waits for Tapwell's windows. With the thread of Tapwell's
# windows held still from outside (as a hung window procedure or a long wait there would
# hold it), in Notepad:
#   - typed keys arrive at once, a text item (F2) fires, and an item that opens a program
#     that does not exist (F11) holds nothing up;
#   - once the windows run again, a toggled macro (F3) that keeps Shift down between its
#     steps is stopped by closing Tapwell, from the windows' side, and no key stays held.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
tapwell_pid=""
notepad_pid=""
freeze_pid=""

source "$(dirname "$0")/lib/profiles.sh"
source "$(dirname "$0")/lib/notepad.sh"
source "$(dirname "$0")/lib/ui.sh"
use_data_folder

cleanup() {
  [ -z "$freeze_pid" ] || kill "$freeze_pid" 2>/dev/null || true
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid" /f
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

LSHIFT=0xA0 LSHIFT_SCAN=0x2A Z=0x5A Z_SCAN=0x2C RELEASED=2
F2=$(code 0x71 0x3C) F3=$(code 0x72 0x3D) F11=$(code 0x7A 0x57)
profile "$DEFAULT_ID" "Default" "" \
  "$(item "$F2" 3 0 0 "$(text 'hi')")" \
  "$(item "$F11" 5 0 0 "    <ShortCut><Application>C:\\no such folder\\tool.exe -x</Application><Directory></Directory></ShortCut>")" \
  "$(item "$F3" 1 2 0 "$(inputs "$(key_event 0 $LSHIFT $LSHIFT_SCAN)" "$(key_event 20 $Z $Z_SCAN)" \
      "$(key_event 40 $Z $Z_SCAN $RELEASED)" "$(key_event 60000 $LSHIFT $LSHIFT_SCAN $RELEASED)")")"
profile_index "$DEFAULT_ID"

start_tapwell_and_notepad

# ---- The windows held still ----

freeze_log="$work/freeze.log"
wine "$bin/tapwell_e2e_freeze.exe" Tapwell.exe 20 >"$freeze_log" 2>&1 &
freeze_pid=$!
for ((i = 0; i < 40; i++)); do [ -s "$freeze_log" ] && break; sleep 0.25; done
grep -q "frozen" "$freeze_log" || fail "the windows' thread was not held: $(cat "$freeze_log")"
! ui_count "title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm" "class=SysListView32;index=0" \
  >/dev/null 2>&1 || fail "the main window still answers: the thread held is not the windows' one"

xdotool type --delay 30 ab
xdotool key F2
xdotool key F11
xdotool type --delay 30 cd
wait_text "qabhicd" "typing, a text item and a missing program while the windows were held"
! grep -q "thawed" "$freeze_log" || fail "the windows ran again before the typing arrived"
echo "ok: typing and items went on while the windows were held still"

wait "$freeze_pid" || fail "the freeze did not end: $(cat "$freeze_log")"
freeze_pid=""
grep -q "thawed" "$freeze_log" || fail "the windows' thread did not run again"

# ---- A task stopped from the windows' side lets go of its keys ----

xdotool key F3
for ((i = 0; i < 40; i++)); do
  [ "$(probe modifiers)" = "A0" ] && break
  sleep 0.1
done
held_modifiers "A0" "while the toggled macro holds Shift"
end_tapwell
held_modifiers "" "after Tapwell ended while the macro held Shift"
echo "ok: closing Tapwell let go of the Shift its running macro held"
echo "PASS"
