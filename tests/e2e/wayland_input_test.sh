#!/usr/bin/env bash
# The Wayland backend, end to end on a real wlroots compositor: headless sway with two outputs
# side by side (sway_lib.sh), the built zeltrak on Qt's Wayland platform with --cursor-control,
# datagrams from liblo's oscsend, and wev, a plain Wayland client, printing what reaches its
# surface, fullscreen on the right-hand output. The desktop is the layout of both: 3200 x 1080.
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/sway_lib.sh"
source "$(dirname "$0")/wev_lib.sh"

for tool in wev jq oscsend; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps --test)"
done

start_sway 'for_window [app_id="zeltrak"] floating enable' \
  'for_window [app_id="wev"] move container to output HEADLESS-2, focus output HEADLESS-2, focus, fullscreen enable'

[[ -x "$ZELTRAK_BIN/zeltrak" ]] || fail "$ZELTRAK_BIN/zeltrak is not built"
udp_port_bound && fail "UDP port $OSC_PORT is already in use before start"
"${client_env[@]}" "$ZELTRAK_BIN/zeltrak" --cursor-control >"$work/zeltrak.log" 2>&1 &
pids+=($!)
wait_until 20 window_up zeltrak || fail "no Wayland window with app id zeltrak within 20 s"
wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"

check "one line on standard error names the backend" \
  "zeltrak: desktop backend: wayland (wlroots virtual pointer and virtual keyboard)" \
  "$(grep '^zeltrak: desktop backend' "$work/zeltrak.log")"
# A native Wayland window (XWayland is off), laid out as on X11.
check "the window is native and 350 wide" "xdg_shell 350" \
  "$(window zeltrak | jq -r '"\(.shell) \(.rect.width)"')"

"${client_env[@]}" stdbuf -oL wev >"$work/wev.log" 2>&1 &
pids+=($!)
wev_ready() { [[ "$(window wev | jq -r '"\(.fullscreen_mode) \(.focused)"')" == "1 true" ]]; }
wait_until 20 wev_ready || fail "wev did not come up fullscreen and focused"

enter_wev 0.9 0.1

check_cases <<'CASES'
a key with keysym a|/key/down/65;/key/up/65|key pressed a\nkey released a
Shift and 65 give a capital A|/key/down/16+65;/key/up/16+65|key pressed Shift_L\nkey pressed A\nkey released Shift_L\nkey released a
right-hand modifiers and a punctuation key|/KEY/DOWN/161+186;/KEY/UP/161+186|key pressed Shift_R\nkey pressed colon\nkey released Shift_R\nkey released semicolon
codes without a key send nothing|/KEY/DOWN/0;/KEY/DOWN/7+255;/KEY/UP/A|
the cursor to three quarters across, half down|/cursor ff 0.75 0.5|motion 480.000000 540.000000
the cursor beyond two edges stays on the layout|/CURSOR ff 2.0 -1.0|motion 1279.000000 0.000000
left button down and up|/cursor/left/down;/cursor/left/up|button 272 pressed\nbutton 272 released
right button down and up|/cursor/right/down;/cursor/right/up|button 273 pressed\nbutton 273 released
a point on the left-hand output is off wev's surface|/cursor ff 0.1 0.9|
back onto wev's surface: it enters, no motion|/cursor ff 0.75 0.5|
middle button down and up|/cursor/middle/down;/cursor/middle/up|button 274 pressed\nbutton 274 released
side buttons down and up|/cursor/back/down;/cursor/back/up;/cursor/forward/down;/cursor/forward/up|button 275 pressed\nbutton 275 released\nbutton 276 pressed\nbutton 276 released
wheel one notch up: negative on Wayland|/cursor/wheel f 1.0|discrete vertical -1\naxis vertical -15.000000
half a notch down twice: fine steps, then the notch|/cursor/wheel f -0.5;/cursor/wheel f -0.5|axis vertical 7.500000\ndiscrete vertical 1\naxis vertical 7.500000
horizontal wheel right and left|/cursor/hwheel f 1.0;/cursor/hwheel f -1.0|discrete horizontal 1\naxis horizontal 15.000000\ndiscrete horizontal -1\naxis horizontal -15.000000
text typed as its keysyms, then keys by code as before|/key/text s ü€;/key/down/65;/key/up/65|key pressed udiaeresis\nkey released udiaeresis\nkey pressed EuroSign\nkey released EuroSign\nkey pressed a\nkey released a
CASES

finish
