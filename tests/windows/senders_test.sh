#!/usr/bin/env bash
# zeltrak.exe asks before a sender on another address steers, under Wine: the question shows in
# the window for a sender at the far end of a veth pair (in a network namespace of its own),
# which changes nothing until Allow is clicked in the window; then its keys reach a Wine window,
# and after a restart the decision is in the registry and the sender acts without a question;
# the Senders window lists it, and Remove makes it a stranger again. Keys from the network never
# tick Cursorcontrol while it has the keyboard focus.
source "$(dirname "$0")/wine_lib.sh"
command -v nsenter >/dev/null || fail "nsenter is not installed (util-linux)"

# The sender's side: a network namespace of its own behind a veth pair, as another machine on
# the network would be. The sleeping process holds it.
unshare --net sleep 600 &
peer_ns=$!
pids+=("$peer_ns")
for _ in $(seq 100); do
  [[ "$(readlink /proc/$peer_ns/ns/net)" != "$(readlink /proc/$$/ns/net)" ]] && break
  sleep 0.05
done
ip link add zt0 type veth peer name zt1
ip link set zt1 netns "$peer_ns"
ip addr add 10.77.0.1/24 dev zt0
ip link set zt0 up
in_peer() { nsenter -t "$peer_ns" -n "$@"; }
in_peer ip addr add 10.77.0.2/24 dev zt1
in_peer ip link set zt1 up
g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/osc_from.cpp" -o "$work/osc_from" ||
  fail "cannot build osc_from"
from() { in_peer "$work/osc_from" 10.77.0.2 10.77.0.1 7000 "$@"; }
ID_ALLOW=301
ID_QUESTION=303
question() { probe text Zeltrak "$ID_QUESTION"; }
asking() { [[ "$(question)" =~ ^10\.77\.0\.2:[0-9]+\ wants\ to\ steer\ this\ desktop$ ]]; }
remembered() { timeout 60 "$WINE" reg query "$SETTINGS_KEY" 2>/dev/null | tr -d '\r' || true; }

# input_log: a Wine window in front that logs the keys it gets, in $work/input.log.
input_log() {
  probe close "Input log" >/dev/null 2>&1 || true
  rm -f "$work/input.log"
  probe input-log "$work/input.log" &
  pids+=($!)
  wait_until 20 grep -q READY "$work/input.log" || fail "the input log window did not start"
}
# sentinel: key 90 from loopback, which acts at once; everything sent before it has been handled
# when its release is logged.
sentinel() {
  oscsend 127.0.0.1 7000 /key/down/90
  oscsend 127.0.0.1 7000 /key/up/90
  wait_until 10 grep -q 'KEYUP 90' "$work/input.log" || fail "the sentinel key did not arrive"
}
keys_of_a() { grep -E '^(KEY(DOWN|UP) 65|CHAR U\+0061)' "$work/input.log" | tr '\n' ' ' | sed 's/ $//'; }

wine_start

# ---- Before the answer: nothing reaches the Wine window, the window asks
start_zeltrak --no-announce
input_log
from /key/down/65
from /key/up/65
sentinel
check "before Allow: no key from the sender" "" "$(keys_of_a)"
wait_until 10 asking || fail "no question about 10.77.0.2 in the window: '$(question)'"
echo "ok: the window asks: $(question)"

# ---- Allow through the window's button: the sender's keys reach the Wine window
probe click Zeltrak "$ID_ALLOW" >/dev/null
allowed() { remembered | grep -q '10\.77\.0\.2 allow'; }
wait_until 10 allowed || fail "Allow did not reach the registry: $(remembered)"
input_log
from /key/down/65
from /key/up/65
sentinel
check "after Allow: the sender's a reached the Wine window" "KEYDOWN 65 CHAR U+0061 KEYUP 65" \
  "$(keys_of_a)"
stop_zeltrak
check "closed" 0 "$ZELTRAK_STATUS"

# ---- After a restart: remembered in the registry, acts without a question
check "the decision is in the registry" yes \
  "$(remembered | grep -qE 'sender/0 +REG_SZ +10\.77\.0\.2 allow [0-9]+' && echo yes || echo no)"
start_zeltrak --no-announce
input_log
from /key/down/65
from /key/up/65
sentinel
check "after a restart: the sender acts" "KEYDOWN 65 CHAR U+0061 KEYUP 65" "$(keys_of_a)"
check "after a restart: no question" "" "$(question)"

# ---- The Senders window lists it; Remove makes it a stranger again
ID_SENDERS=300
probe click Zeltrak "$ID_SENDERS" >/dev/null
senders_shown() { probe shown Senders; }
wait_until 10 senders_shown || fail "the Senders window did not open"
listed=$(probe lines Senders 1)
echo "Senders window: $listed"
check "the Senders window lists the sender, allowed, with when it was last seen" yes \
  "$([[ "$listed" =~ ^10\.77\.0\.2\ +allowed\ +last\ seen\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9:]{8}$ ]] && echo yes || echo no)"
probe pick Senders 1 0 || fail "cannot choose the sender in the Senders window"
probe click Senders 4 >/dev/null
forgotten() { [[ -z "$(probe lines Senders 1)" ]]; }
wait_until 10 forgotten || fail "Remove left: $(probe lines Senders 1)"
input_log
from /key/down/65
from /key/up/65
sentinel
check "after Remove: the sender does not act" "" "$(keys_of_a)"
wait_until 10 asking || fail "no new question about 10.77.0.2 after Remove: '$(question)'"
stop_zeltrak
probe close "Input log" >/dev/null 2>&1 || true

# ---- Cursorcontrol keeps its state against Space from the network while it has the focus:
# ticked at start, unticked by the user's click, which leaves the focus on it.
start_zeltrak --no-announce --cursor-control
probe click Zeltrak "$ID_CURSOR_CONTROL" >/dev/null
unticked() { [[ "$(probe checked Zeltrak "$ID_CURSOR_CONTROL")" == unchecked ]]; }
wait_until 10 unticked || fail "the click did not untick Cursorcontrol"
oscsend 127.0.0.1 7000 /key/down/32
oscsend 127.0.0.1 7000 /key/up/32
noted() { tr -d '\r' <"$work/zeltrak.err" | grep -q 'Key commands dropped while a Zeltrak window'; }
wait_until 10 noted || check "the dropped keys are noted" yes no
sleep 0.5
check "Space from the network leaves Cursorcontrol unticked" unchecked \
  "$(probe checked Zeltrak "$ID_CURSOR_CONTROL")"
stop_zeltrak

finish
