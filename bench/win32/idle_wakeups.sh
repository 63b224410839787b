#!/usr/bin/env bash
# Idle wake-ups under Wine: the context switches per second of all of Tapwell's threads
# with no task running, beside Wine's Notepad idle on the same display over the same time.
# Run by scripts/bench.sh with the Wine prefix, home and display set.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${TAPWELL_IDLE_SECONDS:-30}
source "$root/scripts/wine-session.sh"

# switches PID: voluntary and involuntary context switches of every thread so far.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}
# process_of NAME: the Linux process that runs the Windows program NAME.
process_of() {
  for ((i = 0; i < 120; i++)); do
    pid=$(pgrep -x "$1" | head -n 1 || true)
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.25
  done
  echo "no process $1" >&2
  return 1
}

wine "$root/dist/Tapwell/Tapwell.exe" >/dev/null 2>&1 &
wine_wait_for_window "Corvanta Tapwell" 60 >/dev/null
wine notepad.exe >/dev/null 2>&1 &
wine_wait_for_window ".*Notepad" 60 >/dev/null
tapwell=$(process_of Tapwell.exe)
notepad=$(process_of notepad.exe)
sleep 3  # start-up work done
t0=$(switches "$tapwell") n0=$(switches "$notepad")
sleep "$seconds"
t1=$(switches "$tapwell") n1=$(switches "$notepad")
wine_close_program notepad.exe
wine_close_program Tapwell.exe
awk -v t=$((t1 - t0)) -v n=$((n1 - n0)) -v s="$seconds" 'BEGIN {
  printf "idle wake-ups per second over %d s: Tapwell %.1f, Notepad %.1f (goal: Tapwell no more than Notepad) %s\n",
         s, t / s, n / s, (t <= n ? "met" : "NOT MET")
}'
