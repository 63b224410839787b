#!/usr/bin/env bash
# Runs every test tier: host unit tests (plain and under the sanitizers), the Win32 tests
# under Wine, and the end-to-end tests of the whole program. Ends with ctest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" host win64

# The Windows tiers press keys and open windows: they always get a display of their own.
source "$root/scripts/xvfb.sh"
start_private_display

# One ctest run over both trees, so one summary covers every tier.
cat >"$root/build/CTestTestfile.cmake" <<'CTEST'
subdirs("host" "win64")
CTEST
cd "$root/build"
status=0
ctest --output-on-failure --timeout 600 -j "$(nproc)" || status=$?
WINEPREFIX="$root/build/win64/wine/prefix" wineserver -k >/dev/null 2>&1 || true
exit $status
