#!/usr/bin/env bash
# Settings remembered for the user, end to end: what is set in the window (port, OSCMonitor,
# the sources, the window's place and size) comes back at the next start from the XDG config
# folder; Cursorcontrol never does; options given at start win; --reset-settings forgets.
source "$(dirname "$0")/window_lib.sh"

start_display
start_session_bus
config=$XDG_CONFIG_HOME/zeltrak/zeltrak.conf
listening_on() { [[ -n "$(ss -Hlun "sport = :$1")" ]]; }

# --- First run: the user sets everything in the window, then closes it.
start_window
wait_until 10 listening_on 7000 || fail "not listening on 7000 at the first start"
set_port 7332
wait_until 10 listening_on 7332 || fail "Set Port 7332"
xdotool mousemove --window "$ZELTRAK_WINDOW" 210 152 click 1  # OSCMonitor off
xdotool mousemove --window "$ZELTRAK_WINDOW" 210 136 click 1  # Cursorcontrol on
# The X source to "Int 1": the list takes the focus, the keys choose.
xdotool mousemove --window "$ZELTRAK_WINDOW" 150 194 click 1
xdotool key --clearmodifiers Escape Down Down Down Down Down
xdotool windowmove "$ZELTRAK_WINDOW" 40 50
xdotool windowsize "$ZELTRAK_WINDOW" 350 600
chosen() { [[ "$(source_choice 0)" == "Int 1" ]]; }
wait_until 10 chosen || fail "the X source did not become Int 1: $(source_choice 0)"
ticked() { [[ "$(check_box_states Cursorcontrol)" == checked* ]]; }
wait_until 10 ticked || fail "Cursorcontrol was not ticked"
sleep 0.5
stop_window
[[ -f "$config" ]] || fail "nothing remembered in $config"
check "Cursorcontrol is not in the remembered settings" "" "$(grep -i cursor "$config" || true)"

# --- Second run: all of it back, Cursorcontrol unticked.
start_window
wait_until 10 listening_on 7332 || fail "the remembered port 7332 is not listened on"
check "restart: the Port line" 7332 "$(status_value 'Port:')"
check "restart: OSCMonitor unticked" showing,visible "$(check_box_states OSCMonitor)"
check "restart: Cursorcontrol unticked" showing,visible "$(check_box_states Cursorcontrol)"
check "restart: the X source" "Int 1" "$(source_choice 0)"
check "restart: the Y source" "Float 2" "$(source_choice 1)"
check "restart: the window's place and size" "40,50 350x600" \
  "$(xdotool getwindowgeometry "$ZELTRAK_WINDOW" | awk '/Position/ { p = $2 } /Geometry/ { g = $2 } END { print p " " g }')"
stop_window

# --- Options given at start win over what was remembered, and are not remembered.
start_window --port 7333 --cursor-control
wait_until 10 listening_on 7333 || fail "--port 7333 did not win over the remembered port"
check "--cursor-control ticks it" checked,showing,visible "$(check_box_states Cursorcontrol)"
stop_window
start_window
wait_until 10 listening_on 7332 || fail "--port 7333 was remembered"
stop_window

# --- --reset-settings: the defaults again.
start_window --reset-settings
wait_until 10 listening_on 7000 || fail "--reset-settings did not forget the port"
check "reset: OSCMonitor ticked" checked,showing,visible "$(check_box_states OSCMonitor)"
check "reset: the X source" "Float 1" "$(source_choice 0)"
stop_window

finish
