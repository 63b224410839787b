#!/usr/bin/env bash
# A language file that cannot be read stops the program before any window opens: it shows
# the reason in a message box titled with the product title and, once the box is
# dismissed, ends with a non-zero exit code.
set -euo pipefail
dist=$1
source "$(dirname "$0")/../../scripts/wine-session.sh"

# A copy, so the shared dist folder keeps its good Lang.xml.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dist" "$work/Tapwell"
# Cut short: the root element is never closed.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Languages>\n  <Language Name="en">\n' >"$work/Tapwell/Resource/Lang.xml"

wine "$work/Tapwell/Tapwell.exe" &
pid=$!
fail() {
  echo "FAIL: $1"
  wine_close_program Tapwell.exe
  kill "$pid" 2>/dev/null || true
  exit 1
}

box=$(wine_wait_for_window "Corvanta Tapwell" 30) || fail "no message box titled 'Corvanta Tapwell' appeared"
echo "message box: $box"
# The box is the program's only window: had the main window opened, it would be a second
# one now, or would keep the program running after the box is gone.
count=$(xdotool search --onlyvisible --name '^Corvanta Tapwell$' | wc -l)
[ "$count" -eq 1 ] || fail "$count windows titled 'Corvanta Tapwell' instead of the message box alone"

# Dismiss the box with its default button, as a user pressing Enter.
timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
if ! wine_wait_exit "$pid" 10; then
  wine_close_program Tapwell.exe  # the box takes WM_CLOSE like its OK button
  wine_wait_exit "$pid" 10 || fail "Tapwell did not end after its message box was dismissed"
fi
wait "$pid" && status=0 || status=$?
[ "$status" -ne 0 ] || fail "exit code 0 after a failed start"
echo "exit code: $status"
echo "PASS"
