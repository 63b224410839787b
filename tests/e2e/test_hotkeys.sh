#!/usr/bin/env bash
# Hotkeys work on the desktop: with profiles prepared in the data folder, Tapwell runs and
# keys and buttons pressed with xdotool in another program (the target, which reports
# everything it receives) fire their items there. Checked: the target gets the item's
# output and never the trigger, for a text item, a single key, repeat while held, a
# toggle, a block item, a mouse-button trigger and a shortcut; the profile bound to the
# target wins over the default profile; nothing fires, and running tasks stop, while
# Tapwell's own window is in front.
#
# Every step ends by pressing an unbound sentinel key (q) and waiting for it to arrive,
# so each check sees everything the step caused without fixed sleeps.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"
source "$(dirname "$0")/lib/ui.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
log="$work/target.log"
launch="$work/launch"
mkdir -p "$launch"
tapwell_pid=""
target_pid=""

source "$(dirname "$0")/lib/profiles.sh"
use_data_folder

cleanup() {
  wine_stop_program tapwell_e2e_target.exe "$target_pid"
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  if [ -f "$log" ]; then
    echo "--- what the target received last:"
    tail -n 80 "$log" | tr '\n' ' '
    echo
  fi
  exit 1
}

# ---- The profiles ----

CTRL_F1=$(code 0x70 0x3B "$CTRL") F2=$(code 0x71 0x3C) F3=$(code 0x72 0x3D) F4=$(code 0x73 0x3E)
F6=$(code 0x75 0x40) F8=$(code 0x77 0x42) F9=$(code 0x78 0x43) F7=$(code 0x76 0x41) F11=$(code 0x7A 0x57)
MIDDLE=$(signed 0x80000003)
KEY_Z=$(code 0x5A 0x2C) KEY_X=$(code 0x58 0x2D) KEY_C=$(code 0x43 0x2E)

TARGET_ID="{0E2E7E57-0000-4000-8000-000000000001}"
target_exe=$(winepath -w "$bin/tapwell_e2e_target.exe" 2>/dev/null)
launch_dir=$(winepath -w "$launch" 2>/dev/null)

profile "$TARGET_ID" "Target" 'C:\Tools\tapwell_e2e_target.exe' \
  "$(item "$F9" 3 0 0 "$(text 't')")"
profile "$DEFAULT_ID" "Default" "" \
  "$(item "$F8" 3 0 0 "$(text 'Tap well 42!')")" \
  "$(item "$CTRL_F1" 3 0 0 "$(text 'ab')")" \
  "$(item "$F2" 0 0 "$KEY_Z")" \
  "$(item "$F3" 0 1 "$KEY_X")" \
  "$(item "$F4" 0 2 "$KEY_C")" \
  "$(item "$F6" 8 0 0)" \
  "$(item "$MIDDLE" 3 0 0 "$(text 'm')")" \
  "$(item "$F9" 3 0 0 "$(text 'd')")" \
  "$(item "$F7" 5 0 0 "    <ShortCut><Application>$target_exe</Application><Directory>$launch_dir</Directory></ShortCut>")" \
  "$(item "$F11" 5 0 0 "    <ShortCut><Application>C:\\no such folder\\tool.exe -x</Application><Directory></Directory></ShortCut>")"
profile_index "$TARGET_ID" "$DEFAULT_ID"

# ---- What the target received ----

lines() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }
since() { tail -n +$(( $1 + 1 )) "$log"; }
# wait_line MARK LINE SECONDS: until LINE arrives after MARK.
wait_line() {
  for ((i = 0; i < $3 * 20; i++)); do
    since "$1" | grep -qx "$2" && return 0
    sleep 0.05
  done
  return 1
}
# The characters typed after MARK.
chars() {
  since "$1" | python3 -c 'import sys; print("".join(chr(int(l.split()[1], 16)) for l in sys.stdin if l.startswith("C ")), end="")'
}
count() { chars "$1" | tr -cd "$2" | wc -c; }
sentinel() {
  xdotool key q
  wait_line "$1" "D 51" 10 || fail "the sentinel key did not reach the target ($2)"
}
never() {  # MARK LINE WHAT
  if since "$1" | grep -qx "$2"; then fail "$3"; fi
}
click_into() {  # WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 )) click 1
}

# ---- Start ----

# The binding itself: failure texts, hooks installed and removed (twice).
wine "$bin/tapwell_e2e_input_binding.exe" || fail "the input binding checks failed"
echo "ok: input binding"


wine "$dist/Tapwell.exe" &
tapwell_pid=$!
main_window=$(wine_wait_for_window "Corvanta Tapwell" 60) || fail "Tapwell's main window did not appear"
wine "$bin/tapwell_e2e_target.exe" "$(winepath -w "$log")" &
target_pid=$!
target_window=$(wine_wait_for_window "Tapwell E2E Target" 60) || fail "the target window did not appear"
wait_line 0 READY 30 || fail "the target did not start"

# The target in front with the keyboard focus: unbound keys reach it.
focus_target() {
  local attempt m
  for attempt in 1 2 3; do
    click_into "$target_window"
    m=$(lines)
    xdotool key q
    wait_line "$m" "D 51" 5 && return 0
  done
  fail "the target did not get the keyboard focus ($1)"
}
focus_target "at start"

# ---- Triggers with the target in front ----

m=$(lines); xdotool key F8; sentinel "$m" "text item"
[ "$(chars "$m")" = "Tap well 42!q" ] || fail "text item on F8 typed '$(chars "$m")'"
never "$m" "D 77" "the target received the F8 trigger"
echo "ok: text item typed its text exactly, trigger swallowed"

# Ctrl is still held while the text is typed: the target must get the text, not Ctrl+A.
m=$(lines); xdotool key ctrl+F1; sentinel "$m" "Ctrl+F1"
[ "$(chars "$m")" = "abq" ] || fail "the text item on Ctrl+F1 typed '$(chars "$m")'"
never "$m" "D 70" "the target received the Ctrl+F1 trigger"
echo "ok: Ctrl+F1 typed its text while Ctrl was held, trigger swallowed"

m=$(lines); xdotool key F2; sentinel "$m" "single key"
[ "$(chars "$m")" = "zq" ] || fail "single key item on F2 typed '$(chars "$m")'"
never "$m" "D 71" "the target received the F2 trigger"
echo "ok: single key"

m=$(lines); xdotool keydown F3; sleep 1; xdotool keyup F3; sentinel "$m" "repeat while held"
held=$(count "$m" x)
(( held >= 3 )) || fail "repeat while held typed x $held times in a second"
sleep 0.5
[ "$(count "$m" x)" -eq "$held" ] || fail "repeat while held went on after the release"
never "$m" "D 72" "the target received the F3 trigger"
echo "ok: repeat while held: $held repetitions, stopped at the release"

m=$(lines); xdotool key F4
for ((i = 0; i < 100 && $(count "$m" c) < 3; i++)); do sleep 0.05; done
(( $(count "$m" c) >= 3 )) || fail "the toggle on F4 did not start"
xdotool key F4; sentinel "$m" "toggle"
toggled=$(count "$m" c)
sleep 0.5
[ "$(count "$m" c)" -eq "$toggled" ] || fail "the toggle went on after its second press"
never "$m" "D 73" "the target received the F4 trigger"
echo "ok: toggle started and stopped after $toggled repetitions"

m=$(lines); xdotool key F6; sentinel "$m" "block item"
never "$m" "D 75" "the block item let F6 through"
[ "$(chars "$m")" = "q" ] || fail "the block item typed '$(chars "$m")'"
echo "ok: block item"

m=$(lines); xdotool click 2; sentinel "$m" "middle button"
[ "$(chars "$m")" = "mq" ] || fail "the middle-button item typed '$(chars "$m")'"
never "$m" "B M d" "the target received the middle button's press"
never "$m" "B M u" "the target received the middle button's release"
echo "ok: mouse-button trigger, press and release swallowed"

m=$(lines); xdotool key F9; sentinel "$m" "bound profile"
[ "$(chars "$m")" = "tq" ] || fail "F9 typed '$(chars "$m")' instead of the bound profile's 't'"
echo "ok: the profile bound to the target wins over the default profile"

xdotool key F7
for ((i = 0; i < 300; i++)); do [ -e "$launch/launched.txt" ] && break; sleep 0.05; done
[ -e "$launch/launched.txt" ] || fail "the shortcut item on F7 did not open the program"
echo "ok: shortcut item"
# The opened program may have taken the front (a console window under Wine), and when it
# ends another window gets it: the target is put in front once that is over.
sleep 1.5
focus_target "after the shortcut"

# A program that is not there: the shell's failure is handled away from the hook, and
# what the user types right after reaches the program in front.
m=$(lines); xdotool key F11; xdotool type --delay 20 ab; sentinel "$m" "typing after a missing program"
[ "$(chars "$m")" = "abq" ] || fail "typing after the missing program's item gave '$(chars "$m")'"
never "$m" "D 7A" "the target received the trigger of the missing program's item"
echo "ok: a missing program holds nothing up"

# ---- Tapwell's own window in front ----

m=$(lines); xdotool key F4
for ((i = 0; i < 100 && $(count "$m" c) < 2; i++)); do sleep 0.05; done
(( $(count "$m" c) >= 2 )) || fail "the toggle on F4 did not start again"
rm -f "$launch/launched.txt"
click_into "$main_window"
# The keys count only once the click has brought Tapwell's window to the front, however long
# a loaded machine takes.
ui_wait_window "title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm;front=1" 30 >/dev/null ||
  fail "a click did not bring Tapwell's window to the front (in front: $(ui_foreground 2>&1))"
xdotool key F7 F8
sleep 2
[ ! -e "$launch/launched.txt" ] || fail "the shortcut item fired while Tapwell's own window was in front"
m=$(lines)
focus_target "after Tapwell's window"
sleep 0.5
[ "$(count "$m" c)" -eq 0 ] || fail "the toggle kept running after Tapwell's own window came to the front"
m=$(lines); xdotool key F2; sentinel "$m" "single key again"
[ "$(chars "$m")" = "zq" ] || fail "triggers did not fire again once the target was back in front"
echo "ok: nothing fires and tasks stop while Tapwell's own window is in front; triggers work again afterwards"

# ---- End ----

wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 20 || fail "Tapwell did not end after its window was closed"
wait "$tapwell_pid" && status=0 || status=$?
tapwell_pid=""
[ "$status" -eq 0 ] || fail "Tapwell ended with exit code $status"
echo "PASS"
