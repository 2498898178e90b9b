#!/usr/bin/env bash
# Mappings, end to end: a controller's own addresses (TouchOSC-shaped traffic from liblo's
# oscsend) reach the built zeltrak started with a mapping file, whose mapped moves, buttons,
# keys and scrolls reach a focused X client; the designed /CURSOR works beside them, an
# unmapped address does nothing, unticking "Cursorcontrol" stops every mapping, and a button
# a mapping holds is let go when the program ends.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/input_lib.sh"

cat >"$work/mappings.json" <<'JSON'
{"version": 1, "mappings": [
  {"address": "/3/xy", "action": "cursor", "x": 1, "y": 2},
  {"address": "/2/push1", "action": "button", "button": "left"},
  {"address": "/2/push2", "action": "keys", "keys": "16+65"},
  {"address": "/accxyz", "action": "move", "x": 1, "y": 2, "scale": 10},
  {"address": "/1/fader1", "action": "wheel"},
  {"address": "/1/toggle1", "action": "button", "button": "right"}
]}
JSON

start_display
start_zeltrak --cursor-control --mappings "$work/mappings.json"
start_xclient

# Moves: the messages sent, then where the pointer must be (1920 x 1080 screen).
while IFS='|' read -r what commands expected; do
  move_pointer 960 540
  from=$(client_lines)
  osc_each "$commands"
  await_sentinel "$from"
  check "$what" "$expected" "$(pointer)"
  check "$what: no button event" "" "$(lines_since "$from")"
done <<'CASES'
the XY pad puts the pointer at 25 % / 75 %|/3/xy ff 0.25 0.75|480 810
the accelerometer moves it by value x scale|/accxyz fff 0.5 -0.3 0.9|965 537
the designed /CURSOR beside the mappings|/CURSOR ff 0.25 0.25|480 270
an unmapped address does nothing|/1/fader9 f 1.0;/3/xyz ff 0.1 0.1|960 540
CASES

# Buttons, keys, the wheel: the messages sent, then the events the client must see, in order.
ten_notches=$(for _ in 1 2 3 4 5 6 7 8 9 10; do printf 'ButtonPress 4 960 540\\nButtonRelease 4 960 540\\n'; done)
check_event_cases <<CASES
a push pad presses and lets go the left button|/2/push1 f 1.0;/2/push1 f 0.0|ButtonPress 1 960 540\nButtonRelease 1 960 540
staying on one side does nothing more|/2/push1 f 0.0;/2/push1 f 1.0;/2/push1 f 0.8;/2/push1 f 0.0|ButtonPress 1 960 540\nButtonRelease 1 960 540
a keys mapping types a capital A and lets both go|/2/push2 f 1.0;/2/push2 f 0.0|KeyPress Shift_L\nKeyPress a 'A'\nKeyRelease a 'A'\nKeyRelease Shift_L
a fader dragged from bottom to top scrolls ten notches up|/1/fader1 f 0.0;/1/fader1 f 1.0|${ten_notches%\\n}
booleans press and release|/1/toggle1 T;/1/toggle1 F|ButtonPress 3 960 540\nButtonRelease 3 960 540
CASES

# Unticked: nothing mapped acts, while the key commands go on.
toggle_cursorcontrol
move_pointer 1000 500
from=$(client_lines)
osc_each "/3/xy ff 0.9 0.9;/2/push1 f 1.0;/2/push2 f 1.0;/accxyz fff 1 1 1;/1/fader1 f 0.0;/1/fader1 f 1.0"
await_sentinel "$from"
check "unticked: no mapped event" "" "$(lines_since "$from")"
check "unticked: the pointer where it was" "1000 500" "$(pointer)"

# Ticked again: a button a mapping holds is let go when the program ends.
toggle_cursorcontrol
move_pointer 960 540
from=$(client_lines)
osc /2/push1 f 1.0
await_sentinel "$from"
check "held by a mapping" "ButtonPress 1 960 540" "$(lines_since "$from")"
stop_zeltrak
wait_until 10 client_has_since "$from" '^ButtonRelease 1' || true
check "let go at the end" "ButtonPress 1 960 540
ButtonRelease 1 960 540" "$(lines_since "$from")"

finish
