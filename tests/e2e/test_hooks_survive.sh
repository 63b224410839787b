#!/usr/bin/env bash
# The hotkeys outlive what kills low-level hooks: after the notice of a resume from sleep
# and of an unlocked session, Tapwell installs its hooks again and a hotkey pressed in
# Notepad types its text exactly once, with no modifier left held; a suspend notice
# changes nothing.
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
  xdotool keyup ctrl F1 2>/dev/null || true
  wine_stop_program notepad.exe "$notepad_pid" /f
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

probe() { wine "$bin/tapwell_e2e_notepad_probe.exe" "$@" 2>/dev/null; }
notice() { wine "$bin/tapwell_e2e_notice.exe" "$1" 2>/dev/null || fail "Tapwell's notice window did not take '$1'"; }
fail() {
  echo "FAIL: $1"
  echo "--- Notepad's text: '$(probe text || true)'; modifiers held: '$(probe modifiers || true)'"
  exit 1
}
wait_text() {
  local now=""
  for ((i = 0; i < 40; i++)); do
    now=$(probe text) || true
    [ "$now" = "$1" ] && return 0
    sleep 0.25
  done
  fail "$2: Notepad's text is '$now', expected '$1'"
}
# fire_and_check TEXT WHAT: Ctrl+F1 types "hi" once, and nothing stays held.
fire_and_check() {
  xdotool key ctrl+F1
  wait_text "$1" "$2"
  # Once only: the unbound sentinel comes right after.
  xdotool key q
  wait_text "${1}q" "$2, then a letter"
  local held
  held=$(probe modifiers) || fail "the probe did not run ($2)"
  [ -z "$held" ] || fail "$2: the system still holds the modifier keys $held"
}

CTRL_F1=$(code 0x70 0x3B "$CTRL")
profile "$DEFAULT_ID" "Default" "" "$(item "$CTRL_F1" 3 0 0 "$(text 'hi')")"
profile_index "$DEFAULT_ID"

wine "$dist/Tapwell.exe" &
tapwell_pid=$!
wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "Tapwell's main window did not appear"
wine notepad &
notepad_pid=$!
notepad_window=$(wine_wait_for_window ".*Notepad" 60) || fail "Notepad did not appear"
for attempt in 1 2 3; do
  eval "$(xdotool getwindowgeometry --shell "$notepad_window")"
  xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 )) click 1
  xdotool key q
  [ "$(probe text)" = "q" ] && break
  sleep 0.5
done
wait_text "q" "focusing Notepad"

fire_and_check "qhi" "Ctrl+F1 before any notice"
notice suspend
notice resume
fire_and_check "qhiqhi" "Ctrl+F1 after a resume from sleep"
notice unlock
fire_and_check "qhiqhiqhi" "Ctrl+F1 after the session was unlocked"
echo "ok: the hotkeys work after a resume and an unlock"

wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 20 || fail "Tapwell did not end after its window was closed"
tapwell_pid=""
echo "PASS"
