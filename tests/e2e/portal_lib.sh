# The portal tests' desktop session (sourced after input_lib.sh, and after wev_lib.sh where a
# client is watched; not run): a session bus of its own, which starts the portals on demand as
# a desktop session's does, PipeWire, zeltrak in the session, and the checks the desktops share.

for tool in dbus-daemon pipewire wireplumber setpriv ip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps --test)"
done

# start_bus [NAME=VALUE]...: the session bus (after start_user_session), whose services (the
# portals) start with the session's environment and these settings.
start_bus() {
  user_env+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" LANG=C.UTF-8)
  "${as_user[@]}" "${user_env[@]}" "$@" dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$runtime/bus" >"$work/bus.log" 2>&1 &
  pids+=($!)
  bus_up() { [[ -S "$runtime/bus" ]]; }
  wait_until 10 bus_up || fail "the session bus did not start: $(tail -n 3 "$work/bus.log")"
}

# PipeWire and its session manager: the portals share monitors as PipeWire streams, which
# absolute pointer positions need.
start_pipewire() {
  "${as_user[@]}" "${user_env[@]}" pipewire >"$work/pipewire.log" 2>&1 &
  pids+=($!)
  pipewire_up() { [[ -S "$runtime/pipewire-0" ]]; }
  wait_until 10 pipewire_up || fail "pipewire did not start: $(tail -n 5 "$work/pipewire.log")"
  "${as_user[@]}" "${user_env[@]}" wireplumber >"$work/wireplumber.log" 2>&1 &
  pids+=($!)
}

# start_desktop_zeltrak NAME=VALUE...: zeltrak --cursor-control in the desktop session.
start_desktop_zeltrak() {
  udp_port_bound && fail "UDP port $OSC_PORT is already in use before start"
  "${as_user[@]}" "${user_env[@]}" "$@" "$ZELTRAK_BIN/zeltrak" --cursor-control \
    >"$work/zeltrak.log" 2>&1 &
  pids+=($!)
}

check_portal_chosen() {
  check "the portal is chosen by itself" \
    "zeltrak: desktop backend: portal (the desktop's RemoteDesktop portal, with the user's permission)" \
    "$(grep '^zeltrak: desktop backend' "$work/zeltrak.log")"
}

# What the desktop's client (wev, filling the 1280 x 720 monitor) must see of each command.
check_portal_input() {
  enter_wev 0.9 0.1
  check_cases <<'CASES'
a key with keysym a|/key/down/65;/key/up/65|key pressed a\nkey released a
Shift and 65 give a capital A|/key/down/16+65;/key/up/16+65|key pressed Shift_L\nkey pressed A\nkey released Shift_L\nkey released a
the cursor to the middle|/cursor ff 0.5 0.5|motion 640.000000 360.000000
left button down and up|/cursor/left/down;/cursor/left/up|button 272 pressed\nbutton 272 released
right button down and up|/cursor/right/down;/cursor/right/up|button 273 pressed\nbutton 273 released
middle button down and up|/cursor/middle/down;/cursor/middle/up|button 274 pressed\nbutton 274 released
side buttons down and up|/cursor/back/down;/cursor/back/up;/cursor/forward/down;/cursor/forward/up|button 275 pressed\nbutton 275 released\nbutton 276 pressed\nbutton 276 released
CASES
  # KWin and mutter scroll by different amounts, and release a typed key and its Shift in
  # different orders: what both must show is the direction, and the keys pressed.
  local what commands expected filter
  while IFS='|' read -r what commands expected filter; do
    from=$(event_count)
    osc_each "$commands"
    await_sentinel "$from"
    check "$what" "$expected" "$(since "$from" | awk "$filter" | xargs)"
  done <<'CASES'
wheel one notch up|/cursor/wheel f 1.0|axis vertical negative|/^axis/ { print $1, $2, ($3 < 0 ? "negative" : "positive"); exit }
horizontal wheel right|/cursor/hwheel f 1.0|axis horizontal positive|/^axis/ { print $1, $2, ($3 < 0 ? "negative" : "positive"); exit }
text typed by keysym, Shift where the layout needs it|/key/text s aA!|a Shift_L A Shift_L exclam|$2 == "pressed" { print $3 }
CASES
}

# A file of the session's user, "" when it does not exist.
user_file() { cat "$1" 2>/dev/null || true; }
