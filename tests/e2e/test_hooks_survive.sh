#!/usr/bin/env bash
# The hotkeys outlive what kills low-level hooks: after the notice of a resume from sleep
# and of an unlocked session, Tapwell installs its hooks again and a hotkey pressed in
# Notepad types its text exactly once, with no modifier left held; a suspend notice
# changes nothing, and neither does an end of the session that another program called off.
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
  xdotool keyup ctrl F1 2>/dev/null || true
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

notice() { wine "$bin/tapwell_e2e_notice.exe" "$1" 2>/dev/null || fail "Tapwell's notice window did not take '$1'"; }

# fire_and_check TEXT WHAT: Ctrl+F1 types "hi" once, and nothing stays held.
fire_and_check() {
  xdotool key ctrl+F1
  wait_text "$1" "$2"
  # Once only: the unbound sentinel comes right after.
  xdotool key q
  wait_text "${1}q" "$2, then a letter"
  held_modifiers "" "$2"
}

CTRL_F1=$(code 0x70 0x3B "$CTRL")
profile "$DEFAULT_ID" "Default" "" "$(item "$CTRL_F1" 3 0 0 "$(text 'hi')")"
profile_index "$DEFAULT_ID"

start_tapwell_and_notepad

fire_and_check "qhi" "Ctrl+F1 before any notice"
notice suspend
notice resume
fire_and_check "qhiqhi" "Ctrl+F1 after a resume from sleep"
notice unlock
fire_and_check "qhiqhiqhi" "Ctrl+F1 after the session was unlocked"
wine "$bin/tapwell_end_session.exe" cancel || fail "Tapwell did not agree to end the session"
kill -0 "$tapwell_pid" 2>/dev/null || fail "Tapwell ended with a session that went on"
fire_and_check "qhiqhiqhiqhi" "Ctrl+F1 after an end of the session was called off"
echo "ok: the hotkeys work after a resume, an unlock and a called-off end of the session"

end_tapwell
echo "PASS"
