#!/usr/bin/env bash
# The program starts under Wine, shows its main window with the product title, and ends
# with exit code 0 when that window is closed.
set -euo pipefail
dist=$1
source "$(dirname "$0")/../../scripts/wine-session.sh"

wine "$dist/Tapwell.exe" &
pid=$!
if ! window=$(wine_wait_for_window "Corvanta Tapwell" 60); then
  echo "FAIL: no window titled 'Corvanta Tapwell' appeared"
  kill "$pid" 2>/dev/null || true
  exit 1
fi
echo "main window: $window"
wine_close_program Tapwell.exe
if ! wine_wait_exit "$pid" 30; then
  echo "FAIL: Tapwell did not end after its window was closed"
  kill "$pid" 2>/dev/null || true
  exit 1
fi
wait "$pid" && status=0 || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: exit code $status"; exit 1; }
echo "PASS"
