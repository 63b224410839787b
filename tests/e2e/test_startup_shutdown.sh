#!/usr/bin/env bash
# Start-up behind the instance guard and the writes of shutdown:
# - a second start ends at once with code 0 and leaves one main window;
# - closing the program writes Configures.xml, Groups.xml and the default profile;
# - an end of session writes them too, shows no box for a file another program holds, and
#   ends the program with code 0;
# - /StartUp starts in the tray (minimise-to-tray on, as on a first run), or minimised on
#   the task bar when it is off; a second start brings the window back either way.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"
source "$(dirname "$0")/lib/ui.sh"

data="$HOME/Corvanta Tapwell"
backup=$(mktemp -d)
[ -d "$data" ] && cp -a "$data/." "$backup/"
pids=()
holder=""
cleanup() {
  wine_stop_program tapwell_e2e_hold_file.exe "$holder" /f
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$data"; mkdir -p "$data"; cp -a "$backup/." "$data/"; rm -rf "$backup"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
default_profile="$data/{6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF}.xml"
expect_files_written() {
  for file in "$data/Configures.xml" "$data/Groups.xml" "$default_profile"; do
    [ -s "$file" ] || fail "$1: $(basename "$file") was not written"
  done
}

# A second start ends at once and leaves the first running.
rm -rf "$data"
wine "$dist/Tapwell.exe" & first=$!; pids+=("$first")
wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "no main window"
timeout 60 wine "$dist/Tapwell.exe" && second=0 || second=$?
[ "$second" -eq 0 ] || fail "the second start ended with $second"
[ "$(xdotool search --onlyvisible --name '^Corvanta Tapwell$' | wc -l)" -eq 1 ] || fail "more than one main window"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"
[ ! -e "$data/Configures.xml" ] || fail "files were written before shutdown"

# Closing writes configuration and profiles, and ends with code 0.
wine_close_program Tapwell.exe
wine_wait_exit "$first" 30 || fail "Tapwell did not end after its window was closed"
wait "$first" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
expect_files_written "closing"

# At the end of a session the files are written while Windows still lets us run, and the
# program ends by itself. Configures.xml, held by another program, cannot be written: a box
# saying so would wait for a click nobody gives, so there is none.
rm -rf "$data"
wine "$dist/Tapwell.exe" & third=$!; pids+=("$third")
wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "no main window (session test)"
mkdir -p "$data"
echo held >"$data/Configures.xml"
marker=$(mktemp -u)
wine "$bin/tapwell_e2e_hold_file.exe" "$(winepath -w "$data/Configures.xml" 2>/dev/null)" \
  "$(winepath -w "$marker" 2>/dev/null)" & holder=$!
for ((i = 0; i < 120; i++)); do [ -e "$marker" ] && break; sleep 0.25; done
[ -e "$marker" ] || fail "the holding program did not open Configures.xml"
rm "$marker"
wine "$bin/tapwell_end_session.exe" || fail "the end of the session was not agreed"
wine_wait_exit "$third" 30 || fail "Tapwell ran on after the session ended"
wait "$third" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "exit code $status at the end of the session"
wine_stop_program tapwell_e2e_hold_file.exe "$holder" /f
holder=""
for file in "$data/Groups.xml" "$default_profile"; do
  [ -s "$file" ] || fail "end of session: $(basename "$file") was not written"
done
[ "$(cat "$data/Configures.xml")" = held ] || fail "end of session: the held Configures.xml was changed"

hidden_main_window="title=Corvanta Tapwell;process=Tapwell.exe;visible=0"

# /StartUp with minimise-to-tray on: the window stays hidden behind the tray icon, and a
# second start brings it back in front.
rm -rf "$data"
wine "$dist/Tapwell.exe" /StartUp & fourth=$!; pids+=("$fourth")
ui_wait_window "$hidden_main_window" 60 >/dev/null || fail "no hidden main window (/StartUp, tray)"
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Corvanta Tapwell$' 2>/dev/null)" ] || fail "/StartUp showed the window"
timeout 60 wine "$dist/Tapwell.exe" || fail "the second start failed"
wine_wait_for_window "Corvanta Tapwell" 30 >/dev/null || fail "a second start did not bring the window back from the tray"
wine_close_program Tapwell.exe
wine_wait_exit "$fourth" 30 || fail "Tapwell /StartUp did not end"

# /StartUp with minimise-to-tray off: the main window starts minimised (with no window
# manager, Wine shows a minimised window as a short caption strip).
rm -rf "$data"; mkdir -p "$data"
cat >"$data/Configures.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<TapwellConfigure version="1"><StartUp>true</StartUp><Tray>false</Tray><SystemStyle>Cyan Night</SystemStyle></TapwellConfigure>
XML
wine "$dist/Tapwell.exe" /StartUp & fifth=$!; pids+=("$fifth")
window=$(wine_wait_for_window "Corvanta Tapwell" 60) || fail "no main window (/StartUp)"
sleep 1
height=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
[ "${height:-999}" -lt 100 ] || fail "/StartUp showed the window at full size (height $height)"
wine_close_program Tapwell.exe
wine_wait_exit "$fifth" 30 || fail "Tapwell /StartUp did not end"
echo "PASS"
