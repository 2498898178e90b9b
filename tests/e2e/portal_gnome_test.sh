#!/usr/bin/env bash
# The portal backend on GNOME's compositor, headless: mutter with a virtual 1280 x 720 monitor,
# xdg-desktop-portal with GNOME's backend, PipeWire for the shared monitor. GNOME asks the user
# in a dialog; the test answers it as a user would, through a remote-desktop session of mutter's
# own (portal/mutter_hand.py): the "Allow remote interaction" switch, then Share. wev, maximized
# over the monitor, prints what reaches its surface. zeltrak --cursor-control must choose the
# portal by itself.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/wev_lib.sh"
source "$(dirname "$0")/portal_lib.sh"

for tool in mutter wev oscsend dbus-monitor /usr/libexec/xdg-desktop-portal \
  /usr/libexec/xdg-desktop-portal-gnome; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps --test)"
done
python=/usr/bin/python3
"$python" -c 'import dbus' 2>/dev/null || fail "python3-dbus is missing (scripts/deps --test)"
[[ -x "$ZELTRAK_BIN/zeltrak" ]] || fail "$ZELTRAK_BIN/zeltrak is not built"

start_user_session
session=(WAYLAND_DISPLAY=wayland-1 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME)
start_bus "${session[@]}" NO_AT_BRIDGE=1 GTK_A11Y=none
# mutter shares monitors through PipeWire, so it must be up first.
start_pipewire
"${as_user[@]}" "${user_env[@]}" mutter --headless --virtual-monitor 1280x720 --wayland --no-x11 \
  --wayland-display wayland-1 >"$work/mutter.log" 2>&1 &
pids+=($!)
mutter_up() { [[ -S "$runtime/wayland-1" ]]; }
wait_until 20 mutter_up || fail "mutter did not start: $(tail -n 5 "$work/mutter.log")"

# The hand: mutter's own remote-desktop session, fed one command a line.
cp "$ZELTRAK_SOURCE/tests/e2e/portal/mutter_hand.py" "$work/"
mkfifo -m 666 "$work/hand.fifo"
"${as_user[@]}" "${user_env[@]}" "$python" "$work/mutter_hand.py" "$work/hand.fifo" \
  >"$work/hand.out" 2>&1 &
pids+=($!)
exec 7<>"$work/hand.fifo"
hand_ready() { grep -q READY "$work/hand.out"; }
wait_until 20 hand_ready || fail "no remote-desktop session of mutter's own: $(tail -n 3 "$work/hand.out")"
hand_done=0
hand() {
  echo "$*" >&7
  hand_done=$((hand_done + 1))
  done_count() { [[ $(grep -c '^DONE' "$work/hand.out") -ge $hand_done ]]; }
  wait_until 10 done_count || fail "the hand did not do: $*: $(tail -n 3 "$work/hand.out")"
}

# wev first, while nothing else takes the focus; Super+Up maximizes it over the whole monitor
# (no panels here), so positions on the monitor are positions on its surface.
"${as_user[@]}" "${user_env[@]}" "${session[@]}" stdbuf -oL wev >"$work/wev.log" 2>&1 &
pids+=($!)
# Whether wev's window is the active one: the states of its last configure.
wev_active() {
  awk '/xdg_toplevel\] configure/ { getline; active = /activated/ } END { exit !active }' \
    "$work/wev.log"
}
wev_inactive() { ! wev_active; }
wait_until 20 wev_active || fail "wev did not become active: $(tail -n 5 "$work/wev.log")"
hand keys 65505  # the hand's keyboard is made at its first key: Shift, harmless
hand keys 65515 65362
wev_maximized() { grep -q 'maximized' "$work/wev.log"; }
wait_until 10 wev_maximized || fail "wev was not maximized: $(tail -n 5 "$work/wev.log")"

hand move 830 432
wev_has_pointer() { grep -q 'wl_pointer\] enter' "$work/wev.log"; }
wait_until 10 wev_has_pointer || fail "the pointer did not enter wev"
pointer_leaves() { grep -c 'wl_pointer\] leave' "$work/wev.log" || true; }
leaves=$(pointer_leaves)

# The dialog comes when the portal passes Start on to GNOME's backend.
"${as_user[@]}" "${user_env[@]}" dbus-monitor \
  "type='method_call',interface='org.freedesktop.impl.portal.RemoteDesktop',member='Start'" \
  >"$work/monitor.log" 2>&1 &
pids+=($!)

start_desktop_zeltrak "${session[@]}"
dialog_asked() { grep -q 'member=Start' "$work/monitor.log"; }
wait_until 60 dialog_asked || fail "the portal never asked GNOME's backend to start a session"
# The dialog is up when it covers wev under the pointer, parked where the switch will be.
pointer_left() { [[ $(pointer_leaves) -gt $leaves ]]; }
wait_until 30 pointer_left || fail "no dialog came over wev"
sleep 0.5  # its controls take a moment to answer
# GNOME 43's dialog at 1280 x 720 with a monitor to share: the switch, then Share.
hand click 830 432
sleep 0.5
hand click 853 232
wait_until 30 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT (the dialog not answered?)"
check_portal_chosen

# zeltrak's window takes the focus when it comes: a click on wev, far from it, gives it back.
wait_until 10 wev_inactive || true  # as far as the window takes it
hand click 1270 710
wait_until 10 wev_active || fail "wev did not become active again"

# mutter makes its virtual keyboard at the first key, which a client can miss: a harmless
# Shift first.
osc /key/down/16
osc /key/up/16
check_portal_input

finish
