# Shared steps of the tray end-to-end tests (sourced, not run), on top of window_lib.sh: an X11
# tray host (Debian's trayer) and Zeltrak's icon docked in it, its menu read through AT-SPI.

source "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"

command -v trayer >/dev/null || fail "trayer is not installed (scripts/deps --test)"
command -v dbus-monitor >/dev/null || fail "dbus-monitor is not installed (scripts/deps --test)"

# A tray panel in the top-right corner, as a desktop's panel holds its tray.
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 \
    >"$work/trayer.log" 2>&1 &
  pids+=($!)
  TRAYER_PID=$!
  tray_up() { xwininfo -root -tree 2>/dev/null | grep -q '"panel": ("panel" "trayer")'; }
  wait_until 10 tray_up || fail "trayer did not come up"
}

# The window docked in the tray's panel for zeltrak, or nothing.
tray_icon() {
  xwininfo -root -tree 2>/dev/null |
    awk '/"panel": \("panel" "trayer"\)/ { panel = 1; next } panel && /"zeltrak": \("zeltrak"/ { print $1; exit }'
}

# Right-clicks the docked icon; the menu opens.
open_tray_menu() {
  local icon X Y WIDTH HEIGHT SCREEN WINDOW
  icon=$(tray_icon)
  [[ -n "$icon" ]] || fail "no docked icon to click"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  sleep 0.5
}

# The open menu's items ("<role>|<name>|<states>"), read after KEYS focused one (default:
# Down, the first item).
tray_menu_items() {
  /usr/bin/python3 "$ZELTRAK_SOURCE/tests/e2e/atspi_menu.py" "xdotool key ${1:-Down}"
}

# Waits until the program's accessible tree is on the bus (registering takes seconds).
await_a11y() {
  reachable() { a11y >/dev/null; }
  wait_until 30 reachable || fail "zeltrak is not on the accessibility bus"
}
