#!/usr/bin/env bash
# The tray icon on an X11 tray (trayer): it docks, its menu opens and its items are read
# through AT-SPI; Cursorcontrol from the menu ticks the window's box; with "Keep running in the
# tray" on, closing the window leaves the process and the listener, and Quit from the menu ends
# it with every held key released; --hidden starts with the icon alone, and without a tray it
# says so and shows the window.
source "$(dirname "$0")/tray_lib.sh"

start_display
start_session_bus
x_state="$work/x_state"
g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/x_state.cpp" -lX11 -o "$x_state" ||
  fail "cannot build the X state reader"
start_tray

start_zeltrak --no-monitor
docked() { [[ -n "$(tray_icon)" ]]; }
wait_until 10 docked || fail "no icon docked in the tray"
check "the icon is docked" yes yes
await_a11y

open_tray_menu
items=$(tray_menu_items)
check "the menu's items" "menu item|Show window|enabled
menu item|Cursorcontrol|enabled
menu item|Mappings|enabled
separator||
menu item|Quit|enabled" "$items"

# Down twice (Show window, Cursorcontrol) and Return: Cursorcontrol from the tray.
xdotool key Down Return
ticked() { [[ "$(check_box_states Cursorcontrol)" == checked* ]]; }
wait_until 10 ticked
check "Cursorcontrol from the tray ticks the window's box" yes "$(ticked && echo yes || echo no)"
open_tray_menu
check "the menu shows Cursorcontrol ticked" "menu item|Cursorcontrol|checked,enabled" \
  "$(tray_menu_items | grep Cursorcontrol)"
xdotool key Escape

# "Keep running in the tray", in the small window the button right of Mouse-Down opens.
xdotool mousemove --window "$ZELTRAK_WINDOW" 270 266 click 1
settings_window() { xdotool search --onlyvisible --name '^Zeltrak: tray and login$' | head -n1; }
wait_until 10 eval '[[ -n "$(settings_window)" ]]' || fail "the tray settings window did not open"
keep_ticked() { [[ "$(check_box_states 'Keep running in the tray')" == checked* ]]; }
xdotool mousemove --window "$(settings_window)" 20 20 click 1
wait_until 10 keep_ticked || fail "Keep running in the tray did not tick ($(check_box_states 'Keep running in the tray'))"
xdotool windowclose "$(settings_window)" 2>/dev/null || "$x_state" close "$(settings_window)"

# Key commands never reach Zeltrak's own windows: a client of its own takes the focus.
start_xclient
xclient_pid=${pids[-1]}
osc /key/down/16
holds_shift() { [[ "$("$x_state" held)" =~ keys:\ .*50 ]]; }
wait_until 5 holds_shift || fail "Shift was not pressed"
"$x_state" close "$ZELTRAK_WINDOW"
hidden() { [[ -z "$(xdotool search --onlyvisible --name '^Zeltrak$' 2>/dev/null)" ]]; }
wait_until 5 hidden
check "closing hides the window" yes "$(hidden && echo yes || echo no)"
sleep 0.5
check "closing leaves the process" yes "$(kill -0 "$ZELTRAK_PID" 2>/dev/null && echo yes || echo no)"
check "closing leaves the listener" yes "$(udp_port_bound && echo yes || echo no)"
osc /key/down/65
holds_a() { [[ "$("$x_state" held)" =~ keys:\ .*38 ]]; }
wait_until 5 holds_a
check "datagrams are still acted on" yes "$(holds_a && echo yes || echo no)"

# Quit, the menu's last item; the client, which takes the focus back from any window, goes first.
kill "$xclient_pid"
timeout 5 tail --pid="$xclient_pid" -f /dev/null || true
open_tray_menu
xdotool key Up Return
gone() { ! kill -0 "$ZELTRAK_PID" 2>/dev/null; }
wait_until 5 gone || true
check "Quit ends the program" yes "$(gone && echo yes || echo no)"
check "Quit released every held key" "keys: buttons: " "$("$x_state" held | tr '\n' ' ')"

# --hidden: the icon alone; Show window from the menu shows it.
start_window_hidden() {
  "$ZELTRAK_BIN/zeltrak" "$@" >"$work/zeltrak.log" 2>&1 &
  pids+=($!)
  ZELTRAK_PID=$!
  wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
}
start_window_hidden --hidden --no-monitor
wait_until 10 docked || fail "no icon docked with --hidden"
sleep 1
check "--hidden: no window shown" yes "$(hidden && echo yes || echo no)"
await_a11y
open_tray_menu
xdotool key Down Return
shown() { [[ -n "$(xdotool search --onlyvisible --name '^Zeltrak$' 2>/dev/null)" ]]; }
wait_until 5 shown
check "Show window shows it" yes "$(shown && echo yes || echo no)"
stop_zeltrak

# Without a tray, --hidden says so and shows the window.
kill "$TRAYER_PID"
timeout 5 tail --pid="$TRAYER_PID" -f /dev/null || true
start_window_hidden --hidden --no-monitor
wait_until 10 shown
check "no tray: --hidden shows the window" yes "$(shown && echo yes || echo no)"
check "no tray: --hidden says so" "zeltrak: this desktop shows no tray, so the window is shown" \
  "$(grep 'no tray' "$work/zeltrak.log")"
stop_zeltrak

finish
