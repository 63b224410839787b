# Sourced by the run and test commands: starts a private Xvfb display and exports DISPLAY.
# The display is stopped when the calling shell exits.
start_private_display() {
  local fifo display
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # Wide enough for the gallery's 640-pixel form at 200 % with its frame; the end-to-end
  # tests place their windows for this size.
  Xvfb -displayfd 3 -screen 0 1320x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  TAPWELL_XVFB_PID=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap 'kill "$TAPWELL_XVFB_PID" 2>/dev/null || true' EXIT
}
