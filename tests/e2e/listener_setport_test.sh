#!/usr/bin/env bash
# Set Port through the window: typed into the port entry and clicked with real X input, the service
# moves to the new port and releases 7000.
source "$(dirname "$0")/listener_common.sh"

udp_port_bound 7000 && fail "UDP port 7000 is busy before the start; free it and rerun"

new_port=""
for ((n = 0; n < 50; n++)); do
  candidate=$((20000 + RANDOM % 20000))
  if ! udp_port_bound "$candidate"; then new_port=$candidate; break; fi
done
[[ -n "$new_port" ]] || fail "no free UDP port found"

start_display
start_zeltrak
wait_for 100 udp_port_bound 7000 || fail "nothing is bound to UDP port 7000"

xdotool windowfocus --sync "$window"
click_at "$EDIT1_X" "$EDIT1_Y"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$new_port"
click_at "$SETPORT_X" "$SETPORT_Y"

wait_for 50 udp_port_bound "$new_port" || fail "nothing is bound to the new port $new_port"
wait_for 50 bash -c "! ss -Hlun 'sport = :7000' | grep -q ." || fail "port 7000 is still bound"

# Datagrams to the old port do nothing now; those to the new one are handled.
click_at "$CURSORCONTROL_X" "$CURSORCONTROL_Y"
before=$(xdotool getmouselocation | cut -d' ' -f1-2)
oscsend localhost 7000 /cursor ff 0.1 0.1
sleep 0.5
[[ "$(xdotool getmouselocation | cut -d' ' -f1-2)" == "$before" ]] ||
  fail "a datagram to the old port moved the cursor"
oscsend localhost "$new_port" /cursor ff 0.25 0.75
wait_for 50 mouse_at 480 810 || fail "cursor not moved via port $new_port: $(xdotool getmouselocation)"
echo "PASS: Set Port moved the listener from 7000 to $new_port"
