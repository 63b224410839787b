#!/usr/bin/env bash
# What a screen reader learns of the main window, asked from another process as a screen
# reader asks: every image button shown is a push button with a name (the new-profile,
# new-item, help and "..." buttons by their tooltips), and the rows of the item list say
# the item's name, trigger and kind of command.
set -euo pipefail
dist=$1
bin=$2
source "$(dirname "$0")/../../scripts/wine-session.sh"
source "$(dirname "$0")/lib/ui.sh"

data="$HOME/Corvanta Tapwell"
work=$(mktemp -d)
source "$(dirname "$0")/lib/profiles.sh"
tapwell_pid=""
cleanup() {
  wine_stop_program Tapwell.exe "$tapwell_pid"
  restore_data_folder
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  ui_list "$main" 2>/dev/null | grep TapwellControl || true
  exit 1
}

use_data_folder
profile "$DEFAULT_ID" "Default Profile" "" "$(item "$(code 0x70 0x3B "$CTRL")" 3 0 0 "$(text hello)")"
profile_index "$DEFAULT_ID"

main="title=Corvanta Tapwell;process=Tapwell.exe;class=TapwellForm"
wine "$dist/Tapwell.exe" & tapwell_pid=$!
ui_wait_window "$main" 60 >/dev/null || fail "no main window"
ui_wait_for 1 count "$main" "class=SysListView32;index=1" || fail "the item list did not fill"

buttons=$(ui_list "$main" | awk '$2 == "TapwellControl" && / visible/ {print $1}')
[ -n "$buttons" ] || fail "no image button found"
names=""
for button in $buttons; do
  said=$(ui_accessible "$main" "hwnd=$button" | tr -d '\r')
  case "$said" in
    "button "?*) names+="${said#button }|" ;;
    *) fail "image button $button is announced as '$said'" ;;
  esac
done
for expected in "New profile" "New item" "Help" "More"; do
  [[ "|$names" == *"|$expected|"* ]] || fail "no button is named '$expected' (names: $names)"
done
echo "ok: every image button is a named push button"

row=$(ui_item_text "$main" "class=SysListView32;index=1" 0 | tr -d '\r')
# The modifier's name is the keyboard layout's.
[[ "$row" == "hello ("*" + F1), Type Text" ]] || fail "the item row says '$row'"
echo "ok: the item row says its name, trigger and kind"

wine_close_program Tapwell.exe
wine_wait_exit "$tapwell_pid" 30 || fail "Tapwell did not end"
tapwell_pid=""
echo "PASS"
