#!/usr/bin/env bash
# Builds and runs every benchmark and prints the figures: Google Benchmark over the
# portable core natively, then the measured runs under Wine on a private Xvfb display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" host win64
"$root/build/host/bench/tapwell_benchmarks" "$@"

source "$root/scripts/xvfb.sh"
start_private_display
export WINEPREFIX="$root/build/win64/wine/prefix" HOME="$root/build/win64/wine/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for source in "$root"/bench/win32/*.cpp; do
  [ -e "$source" ] || continue
  name=$(basename "$source" .cpp)
  echo "== $name (under Wine)"
  wine "$root/build/win64/bin/$name.exe"
done
echo "== idle wake-ups (under Wine)"
"$root/bench/win32/idle_wakeups.sh"
wineserver -k >/dev/null 2>&1 || true
