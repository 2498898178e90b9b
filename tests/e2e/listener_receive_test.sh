#!/usr/bin/env bash
# The program listens on UDP port 7000 from start-up, takes OSC from a real sender, and with
# "Cursorcontrol" ticked moves the real X cursor.
source "$(dirname "$0")/listener_common.sh"

udp_port_bound 7000 && fail "UDP port 7000 is busy before the start; free it and rerun"

start_display
start_zeltrak
wait_for 100 udp_port_bound 7000 || fail "nothing is bound to UDP port 7000"
ss -Hlun "sport = :7000" | grep -q '0.0.0.0:7000' || fail "port 7000 is not bound on all addresses"

oscsend localhost 7000 /test i 1
oscsend localhost 7000 /key/up/65   # a harmless key release, acted on without Cursorcontrol
sleep 0.3
kill -0 "$zeltrak_pid" || fail "the program ended after the first datagrams"

click_at "$CURSORCONTROL_X" "$CURSORCONTROL_Y"
oscsend localhost 7000 /cursor ff 0.25 0.75
wait_for 50 mouse_at 480 810 || fail "cursor not moved: $(xdotool getmouselocation)"

oscsend localhost 7000 /CURSOR/X f 0.5
wait_for 50 mouse_at 960 810 || fail "cursor not moved by /CURSOR/X: $(xdotool getmouselocation)"
echo "PASS: listening on 7000, datagrams move the cursor"
