#!/usr/bin/env bash
# --screen on a real wlroots compositor: headless sway with two outputs side by side, 1920 x 1080
# on the left and 1280 x 720 on the right (sway_lib.sh), a wev fullscreen on each, and the built
# zeltrak on Qt's Wayland platform with --cursor-control, started once per case. Where the
# pointer is comes from the wev it entered: surface-local coordinates are output-local here.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/sway_lib.sh"

for tool in wev jq oscsend; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps --test)"
done
[[ -x "$ZELTRAK_BIN/zeltrak" ]] || fail "$ZELTRAK_BIN/zeltrak is not built"

# Zeltrak's own window floats in the top-left corner of the left output, away from every point
# the cases look at.
start_sway 'for_window [app_id="zeltrak"] floating enable, move absolute position 0 0'

# start_wev N: a wev fullscreen on output HEADLESS-N, printing to $work/wev-N.log.
start_wev() {
  "${client_env[@]}" stdbuf -oL wev >"$work/wev-$1.log" 2>&1 &
  pids+=($!)
  local pid=$!
  wev_window() { [[ -n "$(swaymsg -t get_tree -r | jq --argjson pid "$pid" '.. | objects | select(.pid? == $pid) | .id')" ]]; }
  wait_until 20 wev_window || fail "wev $1 did not come up"
  swaymsg "[pid=$pid] move container to output HEADLESS-$1, focus, fullscreen enable" >/dev/null ||
    fail "cannot put wev $1 fullscreen on HEADLESS-$1"
  wev_on() {
    [[ "$(swaymsg -t get_tree -r | jq -r --argjson pid "$pid" \
      '.nodes[] | select(.name == "HEADLESS-'"$1"'") | .. | objects | select(.pid? == $pid) | .fullscreen_mode')" == 1 ]]
  }
  wait_until 10 wev_on "$1" || fail "wev $1 is not fullscreen on HEADLESS-$1"
}
start_wev 1
start_wev 2

# Where the pointer is: "N X Y" for a point on wev N's surface, from the last enter or motion
# wev N printed after the last time the pointer left any wev.
pointer_on_wev() {
  local n
  for n in 1 2; do
    awk -v n="$n" '
      /wl_pointer\] (enter|motion):/ { v = $0; sub(/.*x, y: /, "", v); sub(/,/, "", v); split(v, xy, " ")
                                       at = n " " int(xy[1]) " " int(xy[2]); inside = 1 }
      /wl_pointer\] leave:/ { inside = 0 }
      END { if (inside) print at }
    ' "$work/wev-$n.log"
  done
}

# The options, then commands and the wev and point each leaves the pointer at.
while IFS='|' read -r what options commands expected; do
  read -ra opts <<<"$options"
  udp_port_bound && fail "UDP port $OSC_PORT is still in use before '$what'"
  "${client_env[@]}" "$ZELTRAK_BIN/zeltrak" --cursor-control "${opts[@]}" >"$work/zeltrak.log" 2>&1 &
  pids+=($!)
  zeltrak_pid=$!
  wait_until 20 window_up zeltrak || fail "$what: no Wayland window with app id zeltrak"
  wait_until 10 udp_port_bound || fail "$what: zeltrak does not listen on UDP $OSC_PORT"
  check_places "$what" "$commands" "$expected" pointer_on_wev
  stop_zeltrak "$zeltrak_pid"
done <<'CASES'
--screen 2 is the right output|--screen 2|/cursor ff 0.5 0.5;/CURSOR ff 0 0;/CURSOR/X f 1.0|2 640 360;2 0 0;2 1279 0
--screen 1 is the left output|--screen 1|/cursor ff 0.5 0.5;/cursor ff 0.25 0.75|1 960 540;1 480 810
--screen all spans both|--screen all|/cursor ff 0.5 0.5;/cursor ff 0.8 0.5|1 1600 540;2 640 540
CASES

finish
