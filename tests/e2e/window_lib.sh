# Shared steps of the window end-to-end tests (sourced, not run), on top of input_lib.sh: a
# session bus with the accessibility bus, so the test reads the window's texts as a screen
# reader does (tests/e2e/atspi_dump.py), and a home of the test's own, so settings start empty
# and stay inside the test.

source "$(dirname "${BASH_SOURCE[0]}")/input_lib.sh"

for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher /usr/bin/python3 oscsend oscdump ss; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test)"
done
/usr/bin/python3 -c 'import dbus' 2>/dev/null || fail "python3-dbus is not installed (scripts/deps --test)"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME"
unset XDG_RUNTIME_DIR
# Qt exposes its widgets on the accessibility bus only when asked to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The session bus, for the accessibility bus launcher it starts on demand.
start_session_bus() {
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
  pids+=($!)
  wait_until 10 test -s "$work/bus" || fail "no session bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# Starts zeltrak with the given options (the environment as the caller set it) and waits for
# its window, where it opens; unlike start_zeltrak it does not ask for a bound port.
start_window() {
  [[ -x "$ZELTRAK_BIN/zeltrak" ]] || fail "$ZELTRAK_BIN/zeltrak is not built"
  "$ZELTRAK_BIN/zeltrak" "$@" >"$work/zeltrak.log" 2>&1 &
  pids+=($!)
  ZELTRAK_PID=$!
  find_window() {
    ZELTRAK_WINDOW=$(xdotool search --onlyvisible --name '^Zeltrak$' 2>/dev/null | head -n1)
    [[ -n "$ZELTRAK_WINDOW" ]]
  }
  wait_until 20 find_window || fail "no visible window named Zeltrak within 20 s"
}

# Ends zeltrak as a desktop's close would (SIGTERM ends its event loop) and waits for it.
stop_window() {
  kill "$ZELTRAK_PID" 2>/dev/null || true
  timeout 10 tail --pid="$ZELTRAK_PID" -f /dev/null || fail "zeltrak did not end"
}

# What a screen reader sees of the running zeltrak: "<depth> <role>|<name>|<text>|<states>".
a11y() { /usr/bin/python3 "$ZELTRAK_SOURCE/tests/e2e/atspi_dump.py" zeltrak 2>/dev/null; }

# Waits up to SECONDS until a line of the dump matches the extended regular expression.
a11y_has() {
  local seconds=$1 pattern=$2
  matches() { a11y | grep -qE -- "$pattern"; }
  wait_until "$seconds" matches
}

# The value of a status line of the main window: the label after its caption ("Port:" ...).
status_value() { a11y | grep -A1 -F -- "3 label|$1|" | sed -n '2s/^3 label|\([^|]*\)|.*/\1/p'; }

# The text of the error box that is open (its lines joined by "\r\n" as the dump shows them):
# the longest label of the top-level window that is no main window.
error_box_text() {
  a11y | awk -F'|' '/^1 / { box = ($2 != "Zeltrak") } box && /^[2-9] label\|/ && length($2) > length(best) { best = $2 }
    END { print best }'
}

# Presses Return in the open error box (its OK button has the focus) and waits until it is gone.
close_error_box() {
  local box
  box=$(xdotool search --name '^zeltrak$' 2>/dev/null | head -n 1)
  [[ -n "$box" ]] || fail "no error box window to close"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  gone() { [[ -z "$(error_box_text)" ]]; }
  wait_until 10 gone || fail "the error box did not close"
}

# The states of a check box of the main window, e.g. "checked,showing,visible".
check_box_states() { a11y | awk -F'|' -v name="$1" '$1 ~ / check box$/ && $2 == name { print $4 }'; }
# The item a source list shows ("Float 1" ...), by its place in the dump (0: X, 1: Y, 2: left).
source_choice() { a11y | awk -F'|' -v k="$1" '$1 ~ /^3 combo box$/ { if (n++ == k) print $2 }'; }

# Types TEXT into the port entry and clicks Set Port.
set_port() {
  xdotool mousemove --window "$ZELTRAK_WINDOW" 130 146 click 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 -- "$1"
  xdotool mousemove --window "$ZELTRAK_WINDOW" 45 147 click 1
}
