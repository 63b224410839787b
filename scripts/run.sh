#!/usr/bin/env bash
# Runs Tapwell under Wine: builds what is stale, then starts dist/Tapwell/Tapwell.exe.
# With a display ($DISPLAY) the program runs there until you close it. Without one it runs
# on a private Xvfb display: the main window is saved as a screenshot, then the program is
# closed the way a user closes it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" win64
source "$root/scripts/wine-session.sh"

# The program's own Wine prefix lives in the build folder; its data folder is the
# Documents folder, which Wine maps into your home folder.
export WINEPREFIX="$root/build/run/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exe="$root/dist/Tapwell/Tapwell.exe"

if [ -n "${DISPLAY:-}" ]; then
  [ -f "$WINEPREFIX/system.reg" ] || "$root/scripts/wine-prefix.sh" "$WINEPREFIX"
  exec wine "$exe" "$@"
fi

source "$root/scripts/xvfb.sh"
start_private_display
# No window manager runs on the private display: a prefix of its own lets Wine draw the
# window frames itself, so the screenshot shows the caption too.
export WINEPREFIX="$root/build/run/xvfb-wineprefix"
[ -f "$WINEPREFIX/system.reg" ] || "$root/scripts/wine-prefix.sh" "$WINEPREFIX" --no-window-manager
shot="$root/build/screenshots/tapwell-main-window.png"
echo "run: no DISPLAY is set: running Tapwell on a private Xvfb display ($DISPLAY)"
wine "$exe" "$@" &
pid=$!
if ! window=$(wine_wait_for_window "Corvanta Tapwell" 120); then
  echo "run: Tapwell's main window did not appear" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
sleep 1  # let the window finish painting
mkdir -p "$(dirname "$shot")"
/usr/bin/import -window "$window" "$shot"
echo "run: screenshot of the main window saved to $shot"
wine_close_program Tapwell.exe
wine_wait_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null && status=0 || status=$?
wineserver -k >/dev/null 2>&1 || true
echo "run: Tapwell ended with exit code $status"
exit "$status"
