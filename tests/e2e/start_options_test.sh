#!/usr/bin/env bash
# The start options of the built zeltrak, end to end: bad values end it with status 2 before any
# display is needed; --port, --cursor-control, --allow and --bind act from the first datagram on
# the real X pointer. Senders are bound to 127.0.0.2 and 127.0.0.1 (any 127.x.y.z is loopback).
source "$(dirname "$0")/input_lib.sh"

# --- the command line alone, with no display at all
while IFS='|' read -r what arguments status out_part err_part; do
  read -ra args <<<"$arguments"
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY "$ZELTRAK_BIN/zeltrak" "${args[@]}" \
    >"$work/cl.out" 2>"$work/cl.err"
  got=$?
  set -e
  check "$what: exit status" "$status" "$got"
  if [[ -n "$out_part" ]]; then
    check "$what: standard output" yes "$(grep -qF -- "$out_part" "$work/cl.out" && echo yes || echo no)"
  fi
  if [[ -n "$err_part" ]]; then
    for part in $err_part; do
      check "$what: standard error names $part" yes \
        "$(grep -qF -- "$part" "$work/cl.err" && echo yes || echo no)"
    done
  fi
done <<'CASES'
help|--help|0|Usage: zeltrak|
version|--version|0|zeltrak 0.|
port not a number|--port abc|2||--port 'abc' Usage:
port past 65535|--port 65536|2||--port '65536'
bind not an address|--bind my.host|2||--bind 'my.host'
allow bits too many|--allow 10.0.0.0/40|2||--allow '10.0.0.0/40'
unknown option|--frobnicate|2||unknown option '--frobnicate'
CASES

start_display
osc_from_bin="$work/osc_from"
g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/osc_from.cpp" -o "$osc_from_bin" ||
  fail "cannot build the sender"
# send FROM TO ADDRESS [TYPES ARGS...] to OSC_PORT
send() {
  local from=$1 to=$2
  shift 2
  "$osc_from_bin" "$from" "$to" "$OSC_PORT" "$@"
}

# --- --port, --cursor-control and --allow: only 127.0.0.2 steers, from its first datagram
OSC_PORT=7123
start_zeltrak --port 7123 --cursor-control --allow 127.0.0.2
move_pointer 100 100
send 127.0.0.1 127.0.0.1 /cursor ff 0.25 0.25
send 127.0.0.2 127.0.0.1 /cursor ff 0.5 0.5
wait_until 5 pointer_at 960 540 || fail "the allowed sender's first /cursor did not move the pointer"
send 127.0.0.1 127.0.0.1 /cursor/x f 0.25
send 127.0.0.2 127.0.0.1 /cursor/y f 0.75
wait_until 5 pointer_at 960 810 || fail "the allowed sender's /cursor/y did not arrive"
check "refused sender did not move the pointer" "960 810" "$(pointer)"
check "one line on standard error for the refused sender" \
  "zeltrak: refused datagrams from 127.0.0.1 (not in --allow)" \
  "$(grep -F 'refused' "$work/zeltrak.log" || true)"
stop_zeltrak

# --- --bind 127.0.0.1: not reachable on 127.0.0.3
OSC_PORT=7124
start_zeltrak --port 7124 --cursor-control --bind 127.0.0.1
move_pointer 100 100
send 127.0.0.1 127.0.0.3 /cursor/x f 0.25
send 127.0.0.1 127.0.0.1 /cursor/y f 0.75
wait_until 5 pointer_at 100 810 || fail "the datagram to 127.0.0.1 did not move the pointer"
check "datagram to 127.0.0.3 did not move the pointer" "100 810" "$(pointer)"
check "listening on 127.0.0.1 only" "127.0.0.1:7124" \
  "$(ss -Huln "sport = :7124" | awk '{print $4}')"
stop_zeltrak

finish
