#!/usr/bin/env bash
# Start at login on Linux: the box in the tray settings window writes the user's autostart
# entry, which passes desktop-file-validate and, run as a session runs it (dex), starts
# Zeltrak hidden in the tray; unticked, the entry is gone; an entry whose program was removed
# is inert (TryExec).
source "$(dirname "$0")/tray_lib.sh"
for tool in dex desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test)"
done

start_display
start_session_bus
start_tray
entry=$XDG_CONFIG_HOME/autostart/zeltrak.desktop
settings_window() { xdotool search --onlyvisible --name '^Zeltrak: tray and login$' | head -n1; }
login_ticked() { [[ "$(check_box_states 'Start at login')" == checked* ]]; }
# Opens the tray settings window from the button right of Mouse-Down and clicks its second box.
click_start_at_login() {
  xdotool mousemove --window "$ZELTRAK_WINDOW" 270 266 click 1
  wait_until 10 eval '[[ -n "$(settings_window)" ]]' || fail "the tray settings window did not open"
  xdotool mousemove --window "$(settings_window)" 20 43 click 1
}

start_zeltrak --no-monitor
await_a11y
click_start_at_login
wait_until 10 login_ticked || fail "Start at login did not tick ($(check_box_states 'Start at login'))"
check "ticked: the entry is written" yes "$([[ -f "$entry" ]] && echo yes || echo no)"
check "the entry passes desktop-file-validate" "" "$(desktop-file-validate "$entry" 2>&1)"
check "the entry starts the built program hidden" "$ZELTRAK_BIN/zeltrak --hidden" \
  "$(sed -n 's/^Exec=//p' "$entry")"
check "TryExec names the program" "$ZELTRAK_BIN/zeltrak" "$(sed -n 's/^TryExec=//p' "$entry")"
cp "$entry" "$work/entry.written"
stop_zeltrak

# As a session starts it.
dex --autostart --search-paths "$XDG_CONFIG_HOME/autostart" >"$work/dex.log" 2>&1
wait_until 20 udp_port_bound || fail "dex did not start zeltrak listening ($(cat "$work/dex.log"))"
ZELTRAK_PID=$(pgrep -n -f "^$ZELTRAK_BIN/zeltrak --hidden")
pids+=("$ZELTRAK_PID")
docked() { [[ -n "$(tray_icon)" ]]; }
wait_until 10 docked || fail "the started program has no icon in the tray"
sleep 1
check "started by dex: hidden" "" "$(xdotool search --onlyvisible --name '^Zeltrak$' 2>/dev/null)"

# Shown from the tray, unticked: the entry goes.
await_a11y
open_tray_menu
xdotool key Down Return
find_shown() {
  ZELTRAK_WINDOW=$(xdotool search --onlyvisible --name '^Zeltrak$' 2>/dev/null | head -n1)
  [[ -n "$ZELTRAK_WINDOW" ]]
}
wait_until 10 find_shown || fail "Show window did not show it"
xdotool windowmove "$ZELTRAK_WINDOW" 0 0
sleep 0.5
click_start_at_login
unticked() { ! login_ticked; }
wait_until 10 unticked || fail "Start at login did not untick"
check "unticked: the entry is removed" no "$([[ -e "$entry" ]] && echo yes || echo no)"
stop_zeltrak

# The program removed (as apt remove does): the entry it wrote, left in a home, starts nothing.
mkdir -p "$XDG_CONFIG_HOME/autostart"
sed "s#$ZELTRAK_BIN/zeltrak#$work/removed/zeltrak#g" "$work/entry.written" >"$entry"
dex --autostart --search-paths "$XDG_CONFIG_HOME/autostart" >"$work/dex.log" 2>&1 || true
sleep 2
check "a removed program's entry starts nothing" no "$(udp_port_bound && echo yes || echo no)"

finish
