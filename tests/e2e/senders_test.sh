#!/usr/bin/env bash
# Nobody steers this desktop until its user lets them, end to end on Xvfb: a sender on another
# address (behind a veth pair, in a network namespace of its own) changes nothing until Allow is pressed in the window's
# question (read and pressed through AT-SPI), and is remembered across a restart; a denied
# sender is not asked about again; loopback acts at once; --allow acts without questions; a
# flood from 1,000 addresses presses nothing, keeps the waiting list at its bound and the window
# answering the window manager's ping; keys from the network never tick Cursorcontrol while it
# has the keyboard focus. Everything runs in network and mount namespaces of the test's own.

if [[ "${ZELTRAK_SENDERS_ISOLATED:-}" != 1 ]]; then
  for tool in unshare nsenter ip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps --test)" >&2; exit 1; }
  done
  namespaces=(--net --mount)
  [[ $(id -u) -eq 0 ]] || namespaces=(--map-root-user --net --mount)
  ZELTRAK_SENDERS_ISOLATED=1 exec unshare "${namespaces[@]}" bash "$0" "$@"
fi

ip link set lo up
# The senders' side: a network namespace of its own, reached through a veth pair, as another
# machine on the network would be. The sleeping process holds it.
unshare --net sleep 600 &
peer_ns=$!
for _ in $(seq 100); do
  [[ "$(readlink /proc/$peer_ns/ns/net)" != "$(readlink /proc/$$/ns/net)" ]] && break
  sleep 0.05
done
ip link add zt0 type veth peer name zt1
ip link set zt1 netns "$peer_ns"
ip addr add 10.77.0.1/24 dev zt0
ip link set zt0 up
in_peer() { nsenter -t "$peer_ns" -n "$@"; }
in_peer ip link set lo up
in_peer ip addr add 10.77.0.2/24 dev zt1
in_peer ip addr add 10.78.0.2/24 dev zt1
in_peer ip link set zt1 up
in_peer ip route add default dev zt1
# The flood's senders: any address of 10.90.0.0/16 can be bound to there.
in_peer ip route add local 10.90.0.0/16 dev lo
ip route add 10.78.0.0/24 dev zt0
ip route add 10.90.0.0/16 dev zt0
mkdir -p /tmp/.X11-unix
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix

source "$(dirname "$0")/window_lib.sh"
pids+=("$peer_ns")

g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/osc_from.cpp" -o "$work/osc_from" ||
  fail "cannot build osc_from"
g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/wm_ping.cpp" -lX11 -o "$work/wm_ping" ||
  fail "cannot build wm_ping"
FIRST=10.77.0.2
SECOND=10.78.0.2
from() {
  local sender=$1
  shift
  in_peer "$work/osc_from" "$sender" 10.77.0.1 "$OSC_PORT" "$@"
}
atspi_act() { /usr/bin/python3 "$ZELTRAK_SOURCE/tests/e2e/atspi_act.py" zeltrak "$@"; }
# A control the accessibility bus has not been asked about yet may be missing from its first
# answer: it is looked for again, for up to 5 s (a press is made once, when it is found).
act() { wait_until 5 atspi_act "$@"; }
# The whole dump is read before grep looks at it: with pipefail, grep -q ending early would fail
# the pipe.
a11y_lines() {
  local dump
  dump=$(a11y) || true
  grep -E -- "$1" <<<"$dump" || true
}
question_about() { [[ -n "$(a11y_lines "^[0-9]+ label\|$1:[0-9]+ wants to steer this desktop\|.*showing")" ]]; }
no_question() { [[ -z "$(a11y_lines "wants to steer this desktop\|.*showing")" ]]; }

# The three datagrams of the checks: a, then the pointer to the middle (Cursorcontrol ticked).
steer_from() {
  from "$1" /KEY/DOWN/65
  from "$1" /KEY/UP/65
  from "$1" /CURSOR ff 0.5 0.5
}
# steer_check WHAT SENDER ACTS: sends the three from SENDER; the client then records a (and the
# pointer is in the middle) when ACTS is yes, nothing (and the pointer stays) when no.
steer_check() {
  local what=$1 sender=$2 acts=$3 lines
  move_pointer 600 300
  lines=$(client_lines)
  steer_from "$sender"
  await_sentinel "$lines"
  if [[ "$acts" == yes ]]; then
    check "$what: the key" "KeyPress a 'a'"$'\n'"KeyRelease a 'a'" "$(lines_since "$lines")"
    check "$what: the pointer" "960 540" "$(pointer)"
  else
    check "$what: no key" "" "$(lines_since "$lines")"
    check "$what: the pointer stays" "600 300" "$(pointer)"
  fi
}

start_display
start_session_bus
start_zeltrak --cursor-control
start_xclient
xclient_pid=${pids[-1]}

# --- A sender on another address: nothing acts, the question names it.
steer_check "first sender before the answer" "$FIRST" no
wait_until 10 question_about "$FIRST" ||
  fail "no question about $FIRST: $(a11y_lines steer)"
check "loopback acted without a question: one sender asked about" 1 \
  "$(grep -c 'wants to steer' "$work/zeltrak.log")"

# --- Allow, pressed as a screen reader's user does: the same datagrams act.
act "push button" Allow press || fail "no Allow button to press"
wait_until 10 no_question || fail "the question stays after Allow"
steer_check "first sender after Allow" "$FIRST" yes

# --- A second sender, denied: refused, and sending again brings no new question.
steer_check "second sender before the answer" "$SECOND" no
wait_until 10 question_about "$SECOND" ||
  fail "no question about $SECOND"
act "push button" Deny press || fail "no Deny button to press"
wait_until 10 no_question || fail "the question stays after Deny"
steer_check "second sender after Deny" "$SECOND" no
sleep 0.5
no_question || check "no new question about the denied sender" "" "$(a11y_lines steer)"
stop_zeltrak

config=$XDG_CONFIG_HOME/zeltrak/zeltrak.conf
check "both decisions are remembered" "2" "$(grep -cE '^[01]=10\.7[78]\.0\.2 (allow|deny) [0-9]+$' "$config")"

# --- After a restart: the first acts and the second is refused, neither asked about.
start_zeltrak --cursor-control
steer_check "first sender after a restart" "$FIRST" yes
steer_check "second sender after a restart" "$SECOND" no
sleep 0.5
no_question || check "no question after the restart" "" "$(a11y_lines steer)"

# --- The Senders window lists both; removing the first makes it a stranger again.
act "push button" Senders press || fail "no Senders button to press"
listed() { [[ -n "$(a11y_lines "^3 cell\|$SECOND\|")" ]]; }
wait_until 10 listed || fail "the Senders window does not list $SECOND: $(a11y_lines 'cell')"
check "the Senders window: who and what" "$FIRST allowed $SECOND denied" \
  "$(a11y_lines '^3 cell\|' | cut -d'|' -f2 | grep -E '^(10\.|allowed|denied)' | tr '\n' ' ' | sed 's/ $//')"
check "the Senders window: when each was last seen" 2 \
  "$(a11y_lines '^3 cell\|[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\|' | wc -l)"
act table Senders select 0 || fail "cannot choose the first sender"
act "push button" Remove press || fail "no Remove button to press"
# A button pressed through AT-SPI clicks a moment later (Qt animates the click).
removed() { [[ -z "$(a11y_lines "^3 cell\|$FIRST\|")" ]]; }
wait_until 10 removed || fail "the Senders window still lists $FIRST after Remove"
steer_check "first sender after Remove" "$FIRST" no
wait_until 10 question_about "$FIRST" || fail "no new question about $FIRST after Remove"
stop_zeltrak

# --- --allow: the first network acts without a question, the second is refused without one.
export XDG_CONFIG_HOME=$work/config-allow
# (--allow keeps its meaning: loopback too acts only when named, here for the sentinel.)
start_zeltrak --cursor-control --allow 10.77.0.0/24 --allow 127.0.0.1
steer_check "--allow: the allowed network" "$FIRST" yes
steer_check "--allow: another network" "$SECOND" no
sleep 0.5
no_question || check "--allow: no question" "" "$(a11y_lines steer)"
check "--allow: the refused sender is named" 1 \
  "$(grep -c "refused datagrams from $SECOND (not in --allow)" "$work/zeltrak.log")"
stop_zeltrak
# --allow any: every sender, without a question.
start_zeltrak --cursor-control --allow any
steer_check "--allow any: the second network" "$SECOND" yes
no_question || check "--allow any: no question" "" "$(a11y_lines steer)"
stop_zeltrak

# --- A flood from 1,000 addresses: nothing pressed, eight wait, the window answers its pings.
export XDG_CONFIG_HOME=$work/config-flood
start_zeltrak
lines=$(client_lines)
"$work/wm_ping" "$ZELTRAK_WINDOW" 6 >"$work/ping" &
pinger=$!
in_peer /usr/bin/python3 - "$OSC_PORT" <<'PY'
import socket, sys, time
message = b"/KEY/DOWN/65\0\0\0\0,\0\0\0"
port = int(sys.argv[1])
# Three rounds from each of 1,000 addresses, one socket per address.
sockets = []
for i in range(1000):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((f"10.90.{i // 250}.{i % 250 + 1}", 0))
    sockets.append(s)
for _ in range(3):
    for s in sockets:
        s.sendto(message, ("10.77.0.1", port))
    time.sleep(0.5)
PY
wait "$pinger"
await_sentinel "$lines"
check "flood: no key pressed" "" "$(lines_since "$lines")"
read -r _ slowest _ answers <"$work/ping"
((answers >= 20)) || check "flood: the window answered its pings" ">= 20" "$answers"
((slowest <= 250)) || check "flood: the slowest ping answer, ms" "<= 250" "$slowest"
echo "flood: slowest ping answer $slowest ms of $answers"
seven_more() { [[ -n "$(a11y_lines "label\|7 more waiting\|")" ]]; }
wait_until 10 seven_more || check "flood: seven more waiting" "" "$(a11y_lines waiting)"
check "flood: eight senders asked about" 8 "$(grep -c 'wants to steer' "$work/zeltrak.log")"
check "flood: the others named once each" 992 \
  "$(grep -c 'Refused datagrams from 10.90.*already wait' "$work/zeltrak.log")"
stop_zeltrak

# --- Keys from the network never work Zeltrak's own switches: the focus on the unticked
# Cursorcontrol box, Space from loopback leaves it unticked.
# The X client takes the focus back whenever it loses it: it goes first.
kill "$xclient_pid"
timeout 5 tail --pid="$xclient_pid" -f /dev/null || fail "the X client did not end"
export XDG_CONFIG_HOME=$work/config-focus
# As a new user would: the window focused, the ticked box unticked by a click.
start_zeltrak --cursor-control
xdotool windowfocus --sync "$ZELTRAK_WINDOW"
click_cursorcontrol
focused() { [[ "$(act "check box" Cursorcontrol states)" == focused ]]; }
wait_until 10 focused || fail "Cursorcontrol did not take the focus: $(act "check box" Cursorcontrol states)"
oscsend 127.0.0.1 "$OSC_PORT" /KEY/DOWN/32
oscsend 127.0.0.1 "$OSC_PORT" /KEY/UP/32
# Handled once the log shows the release's trace.
traced() { [[ -n "$(a11y_lines 'Adresse /KEY/UP/32')" ]]; }
wait_until 10 traced || fail "the datagrams were not traced"
sleep 0.3
check "Space from the network leaves Cursorcontrol unticked" focused \
  "$(act "check box" Cursorcontrol states)"
check "the dropped keys are noted once" 1 \
  "$(grep -c "Key commands dropped while a Zeltrak window has the keyboard focus" "$work/zeltrak.log")"
stop_zeltrak

finish
