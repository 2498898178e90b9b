#!/usr/bin/env bash
# Where zeltrak listens is said on standard error, one line each time the listener is bound: at
# start (a remembered port, --port 0's choice, a --bind address) and after each Set Port; and
# scripts/run passes the line on with how to send to that port.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/window_lib.sh"
source "$ZELTRAK_SOURCE/scripts/lib/listening.sh"

start_display
start_session_bus
listening_lines() { grep '^zeltrak: listening' "$work/zeltrak.log" || true; }
# The UDP ports zeltrak's process has bound.
bound_ports() { ss -Hulnp | awk -v pid="pid=$ZELTRAK_PID," 'index($0, pid) { sub(/.*:/, "", $4); print $4 }'; }

# A remembered port, passed through scripts/run's relay; then Set Port.
mkdir -p "$XDG_CONFIG_HOME/zeltrak"
printf '[General]\nport=7011\n' >"$XDG_CONFIG_HOME/zeltrak/zeltrak.conf"
"$ZELTRAK_BIN/zeltrak" --no-announce 2> >(relay_zeltrak_errors 2>"$work/zeltrak.log") &
pids+=($!)
ZELTRAK_PID=$!
said() { [[ -n "$(listening_lines)" ]]; }
wait_until 20 said || fail "no listening line: $(cat "$work/zeltrak.log")"
check "at start: the remembered port" "zeltrak: listening on UDP port 7011 (all local addresses)" \
  "$(listening_lines)"
check "scripts/run: how to send to it" "Send it OSC:  oscsend localhost 7011 /cursor ff 0.5 0.5" \
  "$(grep '^Send it OSC' "$work/zeltrak.log")"
find_window() {
  ZELTRAK_WINDOW=$(xdotool search --onlyvisible --name '^Zeltrak$' 2>/dev/null | head -n1)
  [[ -n "$ZELTRAK_WINDOW" ]]
}
wait_until 20 find_window || fail "no window"
set_port 7012
moved() { [[ $(listening_lines | wc -l) -eq 2 ]]; }
wait_until 10 moved || true
check "after Set Port: one more line" \
  "$(printf '%s\n' "zeltrak: listening on UDP port 7011 (all local addresses)" \
    "zeltrak: listening on UDP port 7012 (all local addresses)")" "$(listening_lines)"
stop_window

# --port 0: the system chooses, and the line says which.
start_window --port 0 --no-announce
wait_until 10 said || fail "no listening line for --port 0: $(cat "$work/zeltrak.log")"
chosen=$(listening_lines | sed -n 's/^zeltrak: listening on UDP port \([0-9]*\) (all local addresses)$/\1/p')
[[ -n "$chosen" && "$chosen" != 0 ]] || fail "--port 0: the line names no port: $(listening_lines)"
check "--port 0: the port said is the one bound" "$chosen" "$(bound_ports)"
shown() { [[ "$(status_value 'Port:')" == "$chosen" ]]; }
wait_until 10 shown || true
check "--port 0: the Port line shows it too" "$chosen" "$(status_value 'Port:')"
stop_window

# --bind: the address instead of all of them.
start_window --bind 127.0.0.1 --port 7013 --no-announce
wait_until 10 said || fail "no listening line for --bind"
check "--bind: the bound address" "zeltrak: listening on UDP port 7013 (127.0.0.1)" "$(listening_lines)"
stop_window

finish
