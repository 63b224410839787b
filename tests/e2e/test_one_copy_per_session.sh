#!/usr/bin/env bash
# One copy runs in the session, wherever it was started from: a copy of the program in a
# second folder (a portable one beside the installed one), started while the first waits
# in the tray, brings the first one's window back and ends with 0; the first runs on.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"
source "$(dirname "$0")/lib/ui.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
first=""
source "$(dirname "$0")/lib/profiles.sh"
use_data_folder
cleanup() {
  wine_stop_program Tapwell.exe "$first"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -a "$dist" "$work/second"
main_window="title=Corvanta Tapwell;process=Tapwell.exe;visible=any"

wine "$dist/Tapwell.exe" /StartUp & first=$!
ui_wait_window "$main_window" 60 >/dev/null || fail "no main window"
[ -z "$(xdotool search --onlyvisible --name '^Corvanta Tapwell$' 2>/dev/null)" ] || fail "/StartUp showed the window"

timeout 60 wine "$work/second/Tapwell.exe" && second=0 || second=$?
[ "$second" -eq 0 ] || fail "the copy in the second folder ended with $second"
wine_wait_for_window "Corvanta Tapwell" 30 >/dev/null || fail "the first copy's window did not come back"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
[ "$(xdotool search --onlyvisible --name '^Corvanta Tapwell$' | wc -l)" -eq 1 ] || fail "more than one main window shows"
ui_find_window "$main_window;index=1" >/dev/null 2>&1 && fail "a second main window runs"

wine_close_program Tapwell.exe
wine_wait_exit "$first" 30 || fail "the first copy did not end after its window was closed"
first=""
echo "PASS"
