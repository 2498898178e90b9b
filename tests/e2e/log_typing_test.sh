#!/usr/bin/env bash
# The monitor log as a person uses it while datagrams come in: clicks into it and types between
# datagrams, then selects all and copies. The clipboard holds the typed text and every trace
# line in the order they came, and a screen reader reads the same text.
source "$(dirname "$0")/window_lib.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/deps --test)"

start_display
start_session_bus
OSC_PORT=7322

log_text() { a11y | awk -F'|' '/^2 text\|\|/ { print $3; exit }' | sed 's/\\n/\n/g'; }
# The trace of one "/label s TEXT" datagram, the sender's port left out.
trace() {
  local size=$1 text=$2
  printf '%s\n' "Message, Size: $size from 127.0.0.1 on port *" /label 'Adresse /label' \
    'Format-Tag: ,s' "String: $text"
}
# Sends /label with TEXT and waits until its last line shows.
send() {
  awaited="String: $1"
  oscsend 127.0.0.1 "$OSC_PORT" /label s "$1"
  shown() { log_text | grep -qxF "$awaited"; }
  wait_until 10 shown || fail "the datagram \"$1\" did not reach the log: $(log_text | tail -n 4)"
}
# Clicks into the log, goes to its end and types a line break and TEXT.
type_into_log() {
  xdotool mousemove --window "$ZELTRAK_WINDOW" 100 500 click 1
  sleep 0.2
  xdotool key --clearmodifiers ctrl+End
  xdotool key --clearmodifiers Return
  xdotool type --delay 20 "$1"
  awaited=$1
  typed() { log_text | grep -qxF "$awaited"; }
  wait_until 10 typed || fail "the typed text \"$1\" did not show in the log: $(log_text | tail -n 4)"
}
no_port() { sed 's/on port [0-9]*$/on port */'; }

start_window --port "$OSC_PORT" --no-announce
wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
xdotool windowmove "$ZELTRAK_WINDOW" 0 0

send first
send second
type_into_log "typed one, then more"
send third
type_into_log "typed two"
send fourth
send fifth

xdotool mousemove --window "$ZELTRAK_WINDOW" 100 500 click 1
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.3
copied=$(xclip -o -selection clipboard 2>/dev/null; echo x)  # the x keeps trailing line breaks
copied=${copied%x}
# Behind typed text the log starts a line of its own, and its lines then end without a break.
expected=$(printf ' \n'; trace ' 20' first; trace ' 20' second; echo; echo 'typed one, then more'
  trace ' 20' third; echo 'typed two'; trace ' 20' fourth; trace ' 20' fifth | head -c -1; echo x)
check "the copied log: the start line, each trace and each typed text in order" \
  "$expected" "$(printf '%s' "$copied" | no_port; echo x)"
check "a screen reader reads the same text" "$(printf '%s' "$copied"; echo x)" \
  "$(a11y | awk -F'|' '/^2 text\|\|/ { print $3; exit }' | sed 's/\\n/\n/g' | head -c -1; echo x)"
check "the copy holds every line: 1 + 5 x 5 traced, 1 empty, 2 typed" 29 \
  "$(printf '%s' "$copied" | awk 'END { print NR }')"
stop_window

finish
