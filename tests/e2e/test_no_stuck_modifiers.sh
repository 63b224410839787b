#!/usr/bin/env bash
# No stuck modifiers: 200 random sequences of triggers held with Shift, Ctrl, Alt and
# Windows fire items of every kind and repeat option into the key probe; after each, no
# sided modifier is held physically or logically, and the probe received exactly the
# characters expected. The seed is fixed and printed; TAPWELL_SEED and
# TAPWELL_SEQUENCES replay or widen a run.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
state="$work/probe.state"
tapwell_pid=""
probe_pid=""

source "$(dirname "$0")/lib/profiles.sh"
use_data_folder

cleanup() {
  xdotool keyup Shift_L Shift_R Control_L Control_R Alt_L Alt_R Super_L Super_R 2>/dev/null || true
  wine_stop_program tapwell_e2e_key_probe.exe "$probe_pid"
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  exit 1
}

# ---- The profile: the items of the driver's table, trigger for trigger ----

WIN=$(( 0x800000 )) ONCE=0 HELD=1 TOGGLE=2 RELEASED=2
F2=(0x71 0x3C) F3=(0x72 0x3D) F5=(0x74 0x3F) F6=(0x75 0x40) F7=(0x76 0x41) F8=(0x77 0x42)
F9=(0x78 0x43) F11=(0x7A 0x57) F12=(0x7B 0x58) J=(0x4A 0x24)
K=(0x4B 0x25) M=(0x4D 0x32) T=(0x54 0x14) LSHIFT=(0xA0 0x2A) Z=(0x5A 0x2C) X=(0x58 0x2D) Y=(0x59 0x15)
N=(0x4E 0x31) P=(0x50 0x19)
# tap TIME VK SCAN [VK SCAN...]: key events pressing and letting go of each key at TIME.
tap() {
  local t=$1
  shift
  while [ $# -ge 2 ]; do
    key_event "$t" "$1" "$2"
    key_event "$t" "$1" "$2" $RELEASED
    shift 2
  done
}
launch_dir=$(winepath -w "$work" 2>/dev/null)
target_exe=$(winepath -w "$bin/tapwell_e2e_target.exe" 2>/dev/null)

profile "$DEFAULT_ID" "Default" "" \
  "$(item "$(code "${F2[@]}" "$SHIFT")" 3 $ONCE 0 "$(text 'Ab')")" \
  "$(item "$(code "${F3[@]}" "$CTRL")" 3 $ONCE 0 "$(delayed_text 'Cd' 25)")" \
  "$(item "$(code "${F5[@]}" "$ALT")" 0 $ONCE "$(code "${K[@]}" "$SHIFT")")" \
  "$(item "$(code "${F6[@]}" "$WIN")" 0 $ONCE "$(code "${M[@]}")")" \
  "$(item "$(code "${F7[@]}" $(( CTRL | SHIFT )))" 1 $ONCE 0 "$(inputs "$(key_event 0 "${LSHIFT[@]}")" \
      "$(key_event 20 "${Z[@]}")" "$(key_event 40 "${Z[@]}" $RELEASED)" "$(key_event 60 "${LSHIFT[@]}" $RELEASED)")")" \
  "$(item "$(code "${F8[@]}" $(( ALT | SHIFT )))" 1 $ONCE 0 "$(inputs $(tap 0 "${X[@]}" "${Y[@]}"))")" \
  "$(item "$(code "${F9[@]}" "$SHIFT")" 3 $HELD 0 "$(text 'w')")" \
  "$(item "$(code "${F11[@]}")" 0 $TOGGLE "$(code "${T[@]}")")" \
  "$(item "$(code "${J[@]}" $(( CTRL | ALT )))" 1 $HELD 0 "$(inputs $(tap 0 "${N[@]}"))")" \
  "$(item "$(code "${F11[@]}" "$ALT")" 8 $ONCE 0)" \
  "$(item "$(code "${F7[@]}" "$WIN")" 7 $ONCE 0)" \
  "$(item "$(code "${F8[@]}" "$CTRL")" 6 $ONCE 6)" \
  "$(item "$(code "${F12[@]}" "$SHIFT")" 2 $ONCE 6)" \
  "$(item "$(code "${F2[@]}" $(( WIN | SHIFT )))" 4 $ONCE 0 "$(inputs "$(key_event 0 "${P[@]}")" \
      "$(key_event 30 "${P[@]}" $RELEASED)")")" \
  "$(item "$(code "${F9[@]}" $(( CTRL | SHIFT )))" 5 $ONCE 0 \
      "    <ShortCut><Application>$target_exe</Application><Directory>$launch_dir</Directory></ShortCut>")"
profile_index "$DEFAULT_ID"

# ---- Start: Tapwell, then the probe, whose hook then sees the swallowed triggers too ----

wine "$dist/Tapwell.exe" &
tapwell_pid=$!
wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "Tapwell's main window did not appear"
wine "$bin/tapwell_e2e_key_probe.exe" "$(winepath -w "$state" 2>/dev/null)" &
probe_pid=$!
probe_window=$(wine_wait_for_window "Tapwell E2E Key Probe" 60) || fail "the key probe did not appear"

# The probe in front with the keyboard focus, the pointer over it for the wheel items.
for attempt in 1 2 3 4 5; do
  eval "$(xdotool getwindowgeometry --shell "$probe_window")"
  xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 )) click 1 key q
  sleep 0.3
  grep -q '^chars:.*q' "$state" 2>/dev/null && break
done
grep -q '^chars:.*q' "$state" || fail "the key probe did not get the keyboard focus"

# ---- The sequences ----

python3 "$(dirname "$0")/lib/modifier_sequences.py" "$state" "${TAPWELL_SEED:-20261216}" "${TAPWELL_SEQUENCES:-200}" ||
  fail "a sequence left a modifier held or typed the wrong characters"

# ---- End ----

wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 20 || fail "Tapwell did not end after its window was closed"
tapwell_pid=""
echo "PASS"
