# Sourced by the run command and the end-to-end tests: start Tapwell under Wine, find its
# window on the X display, and end it the way a user would.

# wine_wait_for_window TITLE SECONDS: prints the X id of the first visible window whose
# name is TITLE, or fails after SECONDS.
wine_wait_for_window() {
  local title=$1 seconds=$2 id
  for ((i = 0; i < seconds * 4; i++)); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.25
  done
  return 1
}

# wine_close_program EXE: asks the program to close (WM_CLOSE, as from the window's
# close button), as taskkill without /F does.
wine_close_program() {
  wine taskkill /im "$1" >/dev/null 2>&1 || true
}

# wine_stop_program EXE PID [/f]: closes the program (or ends it, with /f) and waits for
# it, killing it when it does not end; nothing without a PID. For the tests' clean-up.
wine_stop_program() {
  [ -n "$2" ] || return 0
  wine taskkill ${3:-} /im "$1" >/dev/null 2>&1 || true
  wine_wait_exit "$2" 10 || kill "$2" 2>/dev/null || true
}

# wine_wait_exit PID SECONDS: waits for the process to end; fails when it does not.
wine_wait_exit() {
  local pid=$1 seconds=$2
  for ((i = 0; i < seconds * 4; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.25
  done
  return 1
}
