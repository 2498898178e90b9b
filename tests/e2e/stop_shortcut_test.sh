#!/usr/bin/env bash
# The stop shortcut while a sender steers: with Cursorcontrol ticked and /KEY/DOWN/16 (Shift)
# held, a sender floods /CURSOR at 1,000 a second; the shortcut pressed with xdotool stops it
# within 100 ms: the pointer no longer follows, the X client sees Shift's release, and the
# window's Cursorcontrol box is unticked (read through AT-SPI). Then the shortcut changed by
# --stop-shortcut and turned off by --stop-shortcut none.
source "$(dirname "$0")/window_lib.sh"

start_display
start_session_bus
start_xclient
g++ -std=c++20 -O2 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/stop_probe.cpp" -lX11 \
  -o "$work/stop_probe" || fail "cannot build the stop probe"

start_zeltrak --cursor-control --no-monitor
ticked() { [[ "$(check_box_states Cursorcontrol)" == checked* ]]; }
wait_until 20 ticked || fail "Cursorcontrol is not ticked at start"
osc /key/down/16
wait_until 5 grep -q "KeyPress Shift_L" "$work/xclient.log" || fail "Shift was not pressed"

# Zeltrak holds Shift, so xdotool's Ctrl+Pause is Ctrl+Shift+Pause on the server, the default
# shortcut; xdotool pressing Shift itself would release it, which is Zeltrak's to do here.
"$work/stop_probe" "$OSC_PORT" 1000 Shift_L "xdotool key ctrl+Pause" >"$work/probe" ||
  fail "the stop probe failed"
cat "$work/probe" >&2
value() { sed -n "s/^$1 //p" "$work/probe"; }
check "the pointer followed the flood before the shortcut" yes "$(value following)"
moved=$(value pointer_last_moved)
released=$(value key_released)
check "the pointer stopped following within 100 ms ($moved ms)" yes "$([[ $moved -le 100 ]] && echo yes || echo no)"
check "Shift was released within 100 ms ($released ms)" yes \
  "$([[ $released -ge 0 && $released -le 100 ]] && echo yes || echo no)"
wait_until 5 grep -q "KeyRelease Shift_L" "$work/xclient.log" || true
check "the X client saw Shift's release" yes "$(grep -q 'KeyRelease Shift_L' "$work/xclient.log" && echo yes || echo no)"
unticked() { [[ "$(check_box_states Cursorcontrol)" != *checked* ]]; }
wait_until 10 unticked
check "Cursorcontrol unticked in the window" "" "$(check_box_states Cursorcontrol | grep -o checked || true)"
check "the log says why" "Cursorcontrol off: stop shortcut" \
  "$(a11y | grep -o 'Cursorcontrol off: stop shortcut' | head -n1 || true)"
stop_zeltrak

# Another shortcut for one run: the default is free again, the new one stops.
start_zeltrak --cursor-control --no-monitor --stop-shortcut Ctrl+Alt+S
wait_until 20 ticked || fail "Cursorcontrol is not ticked"
xdotool key ctrl+shift+Pause
sleep 0.5
check "the default does not stop with another shortcut given" yes \
  "$([[ "$(check_box_states Cursorcontrol)" == *checked* ]] && echo yes || echo no)"
xdotool key ctrl+alt+s
wait_until 5 unticked
check "Ctrl+Alt+S stops" yes "$(unticked && echo yes || echo no)"
stop_zeltrak

start_zeltrak --cursor-control --no-monitor --stop-shortcut none
wait_until 20 ticked || fail "Cursorcontrol is not ticked"
xdotool key ctrl+shift+Pause
sleep 0.5
check "--stop-shortcut none: the shortcut does nothing" yes \
  "$([[ "$(check_box_states Cursorcontrol)" == *checked* ]] && echo yes || echo no)"
check "--stop-shortcut none: the switch is off" "" \
  "$(check_box_states 'Stop:' | grep -o checked || true)"
stop_zeltrak

finish
