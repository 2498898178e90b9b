#!/usr/bin/env bash
# The portal backend against a stand-in portal on a session bus of its own (a real portal cannot
# be made to persist or refuse here; see portal/standin_portal.py): zeltrak picks the portal by
# itself on a Wayland session without wlroots, sends each command as the portal's input call to
# the monitor holding the position, keeps the restore token, passes it at the next start (no
# dialog then), says once when the desktop ends the session, and falls to the next route,
# saying so, when the user refuses.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/portal_lib.sh"

command -v oscsend >/dev/null || fail "oscsend is missing (scripts/deps --test)"
# Debian's Python, which the python3-dbus and python3-gi packages serve.
python=/usr/bin/python3
"$python" -c 'import dbus, gi' 2>/dev/null ||
  fail "python3-dbus or python3-gi is missing (scripts/deps --test)"
[[ -x "$ZELTRAK_BIN/zeltrak" ]] || fail "$ZELTRAK_BIN/zeltrak is not built"

start_user_session
start_bus
cp "$ZELTRAK_SOURCE/tests/e2e/portal/standin_portal.py" "$work/"
log="$work/portal.log"
: >"$log"
chmod 666 "$log"

standin_pid=
start_standin() {
  "${as_user[@]}" "${user_env[@]}" "$python" "$work/standin_portal.py" "$log" "$@" \
    >"$work/standin.out" 2>&1 &
  standin_pid=$!
  pids+=($standin_pid)
  wait_until 10 grep -q READY "$work/standin.out" || fail "the stand-in portal did not start"
}
stop() { kill "$1" 2>/dev/null || true; timeout 10 tail --pid="$1" -f /dev/null || fail "pid $1 did not end"; }

# A Wayland session whose compositor cannot be reached: no wlroots, so the portal comes next.
# Qt draws off screen: the window is not what is tested here.
zeltrak_pid=
start_zeltrak_here() {
  "${as_user[@]}" "${user_env[@]}" XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=offscreen \
    "$ZELTRAK_BIN/zeltrak" --cursor-control >"$work/zeltrak.log" 2>&1 &
  zeltrak_pid=$!
  pids+=($zeltrak_pid)
  wait_until 20 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
}
backend_line() { grep '^zeltrak: desktop backend' "$work/zeltrak.log"; }
token() { user_file "$work/home/.config/zeltrak/portal-restore-token"; }
calls() { grep -v '^Notify' "$log" || true; }

portal_line="zeltrak: desktop backend: portal (the desktop's RemoteDesktop portal, with the user's permission)"

start_standin
start_zeltrak_here
check "the portal is chosen by itself" "$portal_line" "$(backend_line)"
check "the first start asks to persist, with no token yet" \
  "$(printf '%s\n' CreateSession 'SelectDevices types=3 persist_mode=2 restore_token=-' \
     'SelectSources types=1 multiple=True' 'Start dialog')" "$(calls)"
check "the token is kept in the user's configuration" "token-1" "$(token)"

# The layout is 3200 x 1080: 0.75 across is 480 on the right-hand monitor (node 45).
while IFS='|' read -r what command expected; do
  before=$(grep -c '^Notify' "$log" || true)
  read -ra argv <<<"$command"
  osc "${argv[@]}"
  has_call() { [[ $(grep -c '^Notify' "$log" || true) -gt $before ]]; }
  wait_until 10 has_call || true
  check "$what" "$expected" "$(grep '^Notify' "$log" | tail -n +$((before + 1)))"
done <<'CASES'
three quarters across, half down: the right-hand monitor|/cursor ff 0.75 0.5|NotifyPointerMotionAbsolute 45 480 540
the left-hand monitor's corner|/cursor ff 0.0 0.0|NotifyPointerMotionAbsolute 44 0 0
left button down|/cursor/left/down|NotifyPointerButton 272 1
left button up|/cursor/left/up|NotifyPointerButton 272 0
right button down|/cursor/right/down|NotifyPointerButton 273 1
key 65 down, as key A (30)|/key/down/65|NotifyKeyboardKeycode 30 1
key 65 up|/key/up/65|NotifyKeyboardKeycode 30 0
CASES

stop "$zeltrak_pid"
check "the session is closed when zeltrak ends" "Close" "$(calls | tail -n 1)"

: >"$log"
start_zeltrak_here
check "the second start passes the token and needs no dialog" \
  "$(printf '%s\n' CreateSession 'SelectDevices types=3 persist_mode=2 restore_token=token-1' \
     'SelectSources types=1 multiple=True' 'Start restored')" "$(calls)"
check "the portal's new token replaces the old" "token-2" "$(token)"

# The desktop ends the session (the user stopped it there): said once, nothing more is sent.
"${as_user[@]}" "${user_env[@]}" dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
  /org/freedesktop/portal/desktop io.github.zeltrak.StandIn.EndSessions >/dev/null ||
  fail "the stand-in portal did not end its sessions"
ended_line="zeltrak: desktop backend: portal: the desktop ended the remote-desktop session; nothing more is sent to the desktop"
said_ended() { grep -qF "$ended_line" "$work/zeltrak.log"; }
wait_until 10 said_ended || fail "zeltrak did not say that the session ended"
osc /key/down/65
osc /key/up/65
sleep 1  # what is sent goes out at once; nothing may come
check "after the end nothing more is sent" "" "$(grep '^Notify' "$log" || true)"
check "the end is said once" "1" "$(grep -cF "$ended_line" "$work/zeltrak.log")"
stop "$zeltrak_pid"
check "an ended session is not closed again" "EndSessions" "$(calls | tail -n 1)"

# The user refuses: the next route is taken (none here: no uinput, no X), and the reason said.
stop "$standin_pid"
: >"$log"
start_standin --refuse
start_zeltrak_here
check "a refusal is said on the backend line" \
  "; the RemoteDesktop portal could not be used: Start was refused" \
  "$(backend_line | grep -o '; the RemoteDesktop portal.*')"
check "and the next route is the one named" "zeltrak: desktop backend: none" \
  "$(backend_line | cut -d, -f1)"
stop "$zeltrak_pid"

finish
