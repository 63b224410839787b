#!/usr/bin/env bash
# The two recorders with real keys and clicks (xdotool), in the helper program
# tapwell_e2e_recorders.exe, which runs the program's engine with its hooks installed and
# logs what the recorders produce.
#
# Shortcut input: clicked into, it captures Ctrl+A, keeps it when the modifier is released
# after the key, and captures Alt+Tab without the windows switching.
# Track recording: nothing before F12; then the typed keys, a move before the click and
# the click's press and release, with rising times from 0; F12 itself is never recorded,
# and the second F12 ends the recording and the program.
set -euo pipefail
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"

work=$(mktemp -d)
log="$work/recorders.log"
helper_pid=""

cleanup() {
  wine_stop_program tapwell_e2e_recorders.exe "$helper_pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  if [ -f "$log" ]; then
    echo "--- the helper's log:"
    cat "$log"
  fi
  exit 1
}

lines() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }
since() { tail -n +$(( $1 + 1 )) "$log"; }
# wait_line MARK LINE SECONDS: until LINE arrives after MARK.
wait_line() {
  for ((i = 0; i < $3 * 20; i++)); do
    if [ -f "$log" ] && since "$1" | grep -qx "$2"; then return 0; fi
    sleep 0.05
  done
  return 1
}
# start_helper MODE TITLE: runs the helper until its window is up and its hooks are in.
start_helper() {
  rm -f "$log"
  wine "$bin/tapwell_e2e_recorders.exe" "$1" "$(winepath -w "$log")" &
  helper_pid=$!
  window=$(wine_wait_for_window "$2" 60) || fail "the window '$2' did not appear"
  wait_line 0 READY 30 || fail "the helper did not get ready ($1)"
}
# end_helper WHAT: waits for the helper to end by itself, with exit code 0.
end_helper() {
  wine_wait_exit "$helper_pid" 20 || fail "the helper did not end ($1)"
  wait "$helper_pid" && status=0 || status=$?
  helper_pid=""
  [ "$status" -eq 0 ] || fail "the helper ended with exit code $status ($1)"
}
click_at() {  # NAME: the centre the helper logged for it
  local position
  position=$(grep -m1 "^$1 " "$log" | cut -d' ' -f2-) || fail "no position logged for $1"
  xdotool mousemove $position click 1
}

# ---- Shortcut input ----

start_helper shortcut "Tapwell E2E Shortcut"
# Away and back by mouse: the click gives the input the focus, and with it the recorder.
click_at BUTTON
click_at INPUT
sleep 0.3

m=$(lines)
xdotool keydown ctrl key a keyup ctrl
wait_line "$m" "TEXT Control + A" 10 || fail "Ctrl+A was not captured"
xdotool keydown alt key Tab keyup alt
wait_line "$m" "TEXT Alt + Tab" 10 || fail "Alt+Tab was not captured"
# Each code is stored before its text is shown; releasing the modifiers after the key
# changes nothing, so Ctrl+A stays until Alt comes.
expected=$(printf '%s\n' "HOTKEY 00200000" "TEXT Control + " "HOTKEY 0024101E" "TEXT Control + A" \
  "HOTKEY 00400000" "TEXT Alt + " "HOTKEY 0040900F" "TEXT Alt + Tab")
[ "$(since "$m")" = "$expected" ] || fail "the input did not capture exactly Ctrl+A, then Alt+Tab"
focused=$(xdotool getwindowfocus)
[ "$focused" = "$window" ] || fail "Alt+Tab switched away to '$(xdotool getwindowname "$focused" 2>&1)'"
echo "ok: shortcut input captured Control + A and Alt + Tab, the windows did not switch"

wine_close_program tapwell_e2e_recorders.exe
end_helper "shortcut closed"

# ---- Track recording ----

start_helper track "Tapwell E2E Track"
eval "$(xdotool getwindowgeometry --shell "$window")"
x=$(( X + WIDTH / 2 )) y=$(( Y + HEIGHT / 2 ))
xdotool mousemove $x $y click 1
xdotool key a
sleep 0.2
xdotool key F12
wait_line 0 START 10 || fail "F12 did not start the recording"
for key in a b; do
  sleep 0.1; xdotool keydown $key; sleep 0.1; xdotool keyup $key
done
x=$(( x + 10 ))
sleep 0.1; xdotool mousemove $x $y
sleep 0.1; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
sleep 0.1; xdotool key F12
wait_line 0 STOP 10 || fail "F12 did not stop the recording"
end_helper "after the recording"

[ "$(sed -n 2p "$log")" = START ] || fail "something was recorded before F12 started the recording"
[ "$(tail -n 1 "$log")" = STOP ] || fail "something was recorded after F12 stopped the recording"
records=$(sed '1,2d;$d' "$log")
if grep -q '^K .. 7B ' <<<"$records"; then fail "F12 itself was recorded"; fi
# Without the times: a and b down and up (scan code, virtual key, bit 1 = up), then the
# move to the click's position before its press and release.
expected=$(printf '%s\n' "K 1E 41 0" "K 1E 41 2" "K 30 42 0" "K 30 42 2" \
  "M 0200 $x $y" "M 0201 $x $y" "M 0202 $x $y")
[ "$(cut -d' ' -f1-4 <<<"$records")" = "$expected" ] || fail "the track is not the keys and the click made"
awk '{ t = $NF }
     NR == 1 && t != 0 { bad = 1 }
     NR > 1 && (t <= 0 || t < last) { bad = 1 }
     { last = t }
     END { exit bad }' <<<"$records" || fail "times do not start at 0 and rise"
echo "ok: track recorded the keys and the click between the two F12 presses, times rising from 0"

echo "PASS"
