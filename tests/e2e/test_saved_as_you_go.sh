#!/usr/bin/env bash
# A day's work is never lost:
# - leftovers of a crashed save are gone after a start, and a profile holding a command
#   kind Tapwell does not know is kept aside while the others load;
# - a change made in the main window is in the profile file within seconds, so a killed
#   Tapwell keeps it;
# - a data folder that is not there at start and turns up while Tapwell runs is not
#   written over at exit: its default profile stays, its index keeps every profile.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
source "$(dirname "$0")/lib/profiles.sh"
source "$(dirname "$0")/lib/ui.sh"
use_data_folder
pid=""
cleanup() {
  if [ -L "$data" ]; then rm "$data"; [ -d "$work/mounted" ] && mv "$work/mounted" "$data"; fi
  wine_stop_program Tapwell.exe "$pid" /f
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

main="title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm"
A="{0A0A0A0A-0000-0000-0000-00000000000A}"
U="{0E0E0E0E-0000-0000-0000-00000000000E}"
F1=$(code 0x70 0x3B)

# start_past_box: starts Tapwell, dismisses the message box about odd files, waits for
# the main window.
start_past_box() {
  wine "$dist/Tapwell.exe" & pid=$!
  box=$(wine_wait_for_window "Corvanta Tapwell" 60) || fail "no message box about the odd files"
  ui_get_text "class=#32770;process=Tapwell.exe" "class=Static;index=1" | grep -qF "$1" ||
    fail "the message box does not name $1"
  ui_click "class=#32770;process=Tapwell.exe" "text=OK"
  ui_wait_window "$main" 60 >/dev/null || fail "no main window"
}

profile "$A" "Alpha" "" "$(item "$F1" 6 0 1)" "$(item "$(code 0x71 0x3C)" 6 0 2)"
profile "$U" "Later" "" "$(item "$F1" 99 0 1)"
profile "$DEFAULT_ID" "Default" "" "$(item "$F1" 6 0 3)"
profile_index "$A" "$U" "$DEFAULT_ID"
cp "$data/$U.xml" "$work/later.xml"
echo "half a document" >"$data/$A.xml.4242-7.tmp"
echo "half an index" >"$data/Groups.xml.12-1.tmp"

# ---- Kept aside, cleaned up, saved as you go ----
start_past_box "$U.xml"
[ ! -e "$data/$A.xml.4242-7.tmp" ] && [ ! -e "$data/Groups.xml.12-1.tmp" ] || fail "leftovers of a crashed save are still there"
[ ! -e "$data/$U.xml" ] || fail "the profile with an unknown kind stayed in place"
cmp -s "$data/$U.xml.unknown-values" "$work/later.xml" || fail "the profile with an unknown kind was not kept aside"

ui_click "$main" "text=Disable all"
for ((i = 0; i < 40; i++)); do
  [ "$(grep -c '<Enable>false</Enable>' "$data/$A.xml")" -eq 2 ] && break
  sleep 0.25
done
[ "$(grep -c '<Enable>false</Enable>' "$data/$A.xml")" -eq 2 ] || fail "the change is not on disk 10 s later"
wine_stop_program Tapwell.exe "$pid" /f
pid=""
[ "$(grep -c '<Enable>false</Enable>' "$data/$A.xml")" -eq 2 ] || fail "the change was lost with the process"

# ---- A folder that is not there at start and turns up later ----
# (a volume mounted after log-on, a synchronised folder being restored)
index_ids() { sed -n 's:.*<ID>\(.*\)</ID>.*:\1:p' "$data/Groups.xml" | tr '\n' ' '; }
mv "$data" "$work/later"
ln -s "$work/mounted" "$data"
wine "$dist/Tapwell.exe" & pid=$!
ui_wait_window "$main" 60 >/dev/null || fail "no main window without a data folder"
mv "$work/later" "$work/mounted"
cp -a "$work/mounted" "$work/before"
wine_close_program Tapwell.exe
# The exit tells of the default profile's file it left alone; that box is answered.
for ((i = 0; i < 120; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  ui_click "class=#32770;process=Tapwell.exe" "text=OK" >/dev/null 2>&1 || true
  sleep 0.25
done
wine_wait_exit "$pid" 30 || fail "Tapwell did not end"
pid=""
for file in "$A.xml" "$DEFAULT_ID.xml"; do
  cmp -s "$data/$file" "$work/before/$file" || fail "$file was written over although it was never read"
done
case "$(index_ids)" in
  "$A "*"$DEFAULT_ID ") ;;
  *) fail "the index dropped the profiles it did not read: $(index_ids)" ;;
esac
rm "$data"
mv "$work/mounted" "$data"
echo "PASS"
