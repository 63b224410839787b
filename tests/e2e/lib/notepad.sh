# Sourced by the end-to-end tests that type into Notepad: what Notepad holds and which
# modifiers the system holds (through the probe), waiting for Notepad's text, and starting
# Tapwell and Notepad with Notepad in front. The caller sets $dist and $bin; the starter
# sets $tapwell_pid and $notepad_pid for the caller's clean-up.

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

# held_modifiers EXPECTED WHAT: the sided modifiers the system holds (hex virtual keys,
# separated by spaces) are EXPECTED.
held_modifiers() {
  local held
  held=$(probe modifiers) || fail "the probe did not run ($2)"
  [ "$held" = "$1" ] || fail "$2: the system holds the modifier keys '$held', expected '$1'"
}

# start_tapwell_and_notepad: Tapwell, then Notepad in front with the keyboard focus; an
# unbound "q" typed there is its text.
start_tapwell_and_notepad() {
  wine "$dist/Tapwell.exe" &
  tapwell_pid=$!
  wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "Tapwell's main window did not appear"
  wine notepad &
  notepad_pid=$!
  local window
  window=$(wine_wait_for_window ".*Notepad" 60) || fail "Notepad did not appear"
  for attempt in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 )) click 1
    xdotool key q
    [ "$(probe text)" = "q" ] && break
    sleep 0.5
  done
  wait_text "q" "focusing Notepad"
}

# end_tapwell: closes Tapwell's window and waits for the program to end.
end_tapwell() {
  wine_close_program Tapwell.exe
  wine_wait_exit "$tapwell_pid" 20 || fail "Tapwell did not end after its window was closed"
  tapwell_pid=""
}
