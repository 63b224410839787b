#!/usr/bin/env bash
# A data folder with odd files loses no profile: started and closed, Tapwell tells once
# about the files it kept aside, and every profile with all its items is still on disk
# and listed.
# - first start: no Groups.xml, a default-profile file of a later version, two files with
#   one identifier, and a good profile: the list is rebuilt from the files;
# - second start: an index with the default profile first, an identifier twice, and no
#   default-profile file;
# - third start: a profile file another program holds open: named in the message box,
#   left as it is and listed, and back at the next start once it is free.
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
holder_pid=""
cleanup() {
  wine_stop_program tapwell_e2e_hold_file.exe "$holder_pid" /f
  wine_stop_program Tapwell.exe "$pid" /f
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

A="{0A0A0A0A-0000-0000-0000-00000000000A}"
B="{0B0B0B0B-0000-0000-0000-00000000000B}"
C="{0C0C0C0C-0000-0000-0000-00000000000C}"
F1=$(code 0x70 0x3B) F2=$(code 0x71 0x3C) F3=$(code 0x72 0x3D)

# index_ids: the identifiers Groups.xml lists, in order, one a line.
index_ids() { sed -n 's:.*<ID>\(.*\)</ID>.*:\1:p' "$data/Groups.xml"; }
commands_in() { grep -c '<Command>' "$1"; }
expect_profile() {  # ID ITEMS
  [ -f "$data/$1.xml" ] || fail "$1.xml is missing"
  [ "$(commands_in "$data/$1.xml")" -eq "$2" ] || fail "$1.xml does not hold its $2 items"
}
# start_and_close [BOX [NAMED]]: runs Tapwell until its main window shows and closes it;
# with BOX, a message box comes first (naming NAMED, when given) and is dismissed.
start_and_close() {
  wine "$dist/Tapwell.exe" & pid=$!
  if [ -n "${1:-}" ]; then
    box=$(wine_wait_for_window "Corvanta Tapwell" 60) || fail "no message box about the odd files"
    if [ -n "${2:-}" ]; then
      ui_get_text "class=#32770;process=Tapwell.exe" "class=Static;index=1" | grep -qF "$2" ||
        fail "the message box does not name $2"
    fi
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    for ((i = 0; i < 40; i++)); do
      [ -z "$(xdotool search --onlyvisible --name '^Corvanta Tapwell$' 2>/dev/null | grep -x "$box")" ] && break
      sleep 0.25
    done
  fi
  wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null || fail "no main window"
  sleep 1
  wine_close_program Tapwell.exe
  wine_wait_exit "$pid" 30 || fail "Tapwell did not end"
  pid=""
}

# ---- First start: no index ----
profile "$A" "Alpha" "" "$(item "$F1" 6 0 1)" "$(item "$F2" 3 0 0 "$(text "two")")"
profile "$C" "Charlie" "" "$(item "$F3" 6 0 2)"
profile "$DEFAULT_ID" "Default" "" "$(item "$F1" 6 0 3)"
sed -i 's/version="1"/version="2"/' "$data/$DEFAULT_ID.xml"
cp "$data/$DEFAULT_ID.xml" "$work/default-v2.xml"
profile "$B" "Copy" "" "$(item "$F1" 6 0 4)"
sed -i "s/<ID>$B</<ID>$A</" "$data/$B.xml"
cp "$data/$B.xml" "$work/copy.xml"

start_and_close box
[ "$(index_ids | tr '\n' ' ')" = "$A $C $DEFAULT_ID " ] || fail "rebuilt index: $(index_ids | tr '\n' ' ')"
expect_profile "$A" 2
expect_profile "$C" 1
expect_profile "$DEFAULT_ID" 0
cmp -s "$data/$DEFAULT_ID.xml.other-version" "$work/default-v2.xml" || fail "the later default file was not kept"
cmp -s "$data/$B.xml.duplicate" "$work/copy.xml" || fail "the file holding another's identifier was not kept"
for file in "$data"/*.xml; do xmllint --noout "$file" || fail "xmllint refuses $(basename "$file")"; done

# ---- Second start: default first, an identifier twice, no default file ----
profile_index "$DEFAULT_ID" "$A" "$A" "$C"
rm "$data/$DEFAULT_ID.xml"
start_and_close
[ "$(index_ids | tr '\n' ' ')" = "$A $C $DEFAULT_ID " ] || fail "index after the second start: $(index_ids | tr '\n' ' ')"
expect_profile "$A" 2
expect_profile "$C" 1
[ -f "$data/$DEFAULT_ID.xml" ] || fail "no default profile written"

# ---- Third start: Charlie's file held by another program ----
cp "$data/$C.xml" "$work/charlie.xml"
wine "$bin/tapwell_e2e_hold_file.exe" "$(winepath -w "$data/$C.xml" 2>/dev/null)" \
  "$(winepath -w "$work/held" 2>/dev/null)" &
holder_pid=$!
for ((i = 0; i < 120; i++)); do [ -e "$work/held" ] && break; sleep 0.25; done
[ -e "$work/held" ] || fail "the holding program did not open Charlie's file"
start_and_close box "$C.xml"
wine_stop_program tapwell_e2e_hold_file.exe "$holder_pid" /f
holder_pid=""
cmp -s "$data/$C.xml" "$work/charlie.xml" || fail "the held file was changed"
[ ! -e "$data/$C.xml.unreadable" ] || fail "the held file was kept aside as unreadable"
[ "$(index_ids | tr '\n' ' ')" = "$A $C $DEFAULT_ID " ] || fail "index with a held file: $(index_ids | tr '\n' ' ')"

# Free again: Charlie is back, loaded and saved with its item.
start_and_close
[ "$(index_ids | tr '\n' ' ')" = "$A $C $DEFAULT_ID " ] || fail "index once the file is free: $(index_ids | tr '\n' ' ')"
expect_profile "$C" 1
expect_profile "$A" 2
echo "PASS"
