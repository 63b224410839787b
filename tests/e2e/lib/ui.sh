# Sourced by the end-to-end tests that drive windows from outside with the UI driver,
# tapwell_ui_driver.exe (its source, tests/e2e/programs/tapwell_ui_driver.cpp, documents
# every command). The caller sets $bin, the folder of the test programs (a test's second
# argument). Keys and menus are xdotool's.
#
# WINDOW names a top-level window and CONTROL a control inside it (at any depth), each by
# a whole caption, by a handle as printed (0x...), or by key=value terms joined by ';':
#   WINDOW   title=  prefix=  contains=  class=  process=NAME.exe  hwnd=  visible=1|0|any  front=1  index=N
#   CONTROL  text= ("&" optional)  class=  id=  hwnd=  index=N  (class=Button;index=1: the second button)
# Queries print one line; actions print nothing. Each function fails (status 1, the reason
# on stderr) when what it names is not there.

# ui_driver COMMAND ARGUMENTS...: the driver itself. Wine reads the arguments and the
# driver writes its answers in UTF-8 only under a UTF-8 locale.
ui_driver() {
  LC_ALL=C.UTF-8 wine "$bin/tapwell_ui_driver.exe" "$@"
}

ui_list() { ui_driver list "$@"; }                        # [WINDOW]: the windows, or WINDOW's tree
ui_find_window() { ui_driver find-window "$1"; }          # WINDOW: its handle
ui_wait_window() { ui_driver wait-window "$1" "${2:-10}"; }  # WINDOW [SECONDS]: its handle once there
ui_wait_gone() { ui_driver wait-gone "$1" "${2:-10}"; }   # WINDOW [SECONDS]
ui_close() { ui_driver close "$1"; }                      # WINDOW: WM_CLOSE
ui_foreground() { ui_driver foreground; }                 # the window in front, as ui_list prints it
ui_input_state() { ui_driver input-state "$1"; }          # WINDOW: its thread's active, focus, capture, menu
ui_find() { ui_driver find "$1" "$2"; }                   # WINDOW CONTROL: its handle
ui_rect() { ui_driver rect "$@"; }                        # WINDOW [CONTROL]: "x y width height"
ui_get_text() { ui_driver get-text "$@"; }                # WINDOW [CONTROL]
ui_accessible() { ui_driver accessible "$1" "$2"; }       # WINDOW CONTROL: what a screen reader learns of it
ui_set_text() { ui_driver set-text "$1" "$2" "$3"; }      # WINDOW CONTROL TEXT, as typed
ui_check() { ui_driver check "$1" "$2"; }                 # WINDOW CONTROL
ui_uncheck() { ui_driver uncheck "$1" "$2"; }             # WINDOW CONTROL

# ui_click WINDOW CONTROL [right] [double] [mouse] [at=X,Y] [row=N]: BM_CLICK for a
# button, otherwise (or with an option) a real mouse click, at the centre, at X,Y inside
# the control, or on row N of a list view or list box.
ui_click() { ui_driver click "$@"; }

# Lists: a list view, list box or combo box. Rows count from 0; -1 is none.
ui_count() { ui_driver count "$1" "$2"; }                 # WINDOW CONTROL
ui_selected() { ui_driver selected "$1" "$2"; }           # WINDOW CONTROL: the selected row
ui_select_row() { ui_driver select "$1" "$2" "$3"; }      # WINDOW CONTROL ROW, notifying as a user does
ui_item_text() { ui_driver item-text "$@"; }              # WINDOW CONTROL ROW [COLUMN]
ui_item_rect() { ui_driver item-rect "$1" "$2" "$3"; }    # WINDOW CONTROL ROW: in the control

# ui_is_enabled|ui_is_visible|ui_is_checked WINDOW CONTROL: status 0 when it is, 1 when
# not, 2 when the driver cannot tell.
ui_is_enabled() { _ui_true is-enabled "$1" "$2"; }
ui_is_visible() { _ui_true is-visible "$1" "$2"; }
ui_is_checked() { _ui_true is-checked "$1" "$2"; }
_ui_true() {
  local answer
  answer=$(ui_driver "$@") || return 2
  [ "$answer" = true ]
}

# ui_wait_for EXPECTED QUERY ARGUMENTS...: repeats a query command of the driver (get-text,
# selected, count, is-checked, ...) until it prints EXPECTED, for $UI_WAIT_SECONDS (10).
#   ui_wait_for "Pressed 1" get-text "$window" id=102
ui_wait_for() {
  local expected=$1
  shift
  ui_driver wait "${UI_WAIT_SECONDS:-10}" "$expected" "$@" >/dev/null
}

# ui_screenshot WINDOW NAME: saves the window as it shows on the screen to
# build/screenshots/<test>-NAME.png and prints the file's path.
ui_screenshot() {
  local folder file
  folder="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/build/screenshots"
  file="$folder/$(basename "$0" .sh)-$2.png"
  mkdir -p "$folder"
  ui_driver screenshot "$1" "$file" && echo "$file"
}

# ui_report PROCESS.exe [WINDOW...]: for a failure's log: the window in front, the top-level
# windows of the program, then each WINDOW that is still there with its controls and what
# its thread holds of the input. Never fails.
ui_report() {
  local process=$1 window
  shift
  echo "--- in front: $(ui_foreground 2>&1)"
  echo "--- windows of $process:"
  ui_list 2>&1 | grep -F " $process " || true
  for window in "$@"; do
    [ -n "$window" ] || continue
    echo "--- $window: $(ui_input_state "hwnd=$window;visible=any" 2>&1)"
    ui_list "hwnd=$window;visible=any" 2>&1 || true
  done
}
