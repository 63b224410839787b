#!/usr/bin/env bash
# Creates a Wine prefix for Tapwell: wineboot, Wine's own fonts (Tahoma, Marlett for the
# caption buttons) copied in, and with --no-window-manager windows whose frames Wine draws
# itself, for displays where no window manager runs (the private Xvfb).
#   usage: scripts/wine-prefix.sh PREFIX [--no-window-manager]
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1
cp -f /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/"
if [ "${2:-}" = --no-window-manager ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
wineserver -w
