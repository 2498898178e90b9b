# Shared steps of the input end-to-end tests (sourced, not run): a private Xvfb, the built
# zeltrak program, the watching X client and OSC senders. Every wait is bounded; everything
# started here is stopped on exit.

set -euo pipefail

: "${ZELTRAK_BIN:?ZELTRAK_BIN must name the folder of the built programs}"
: "${ZELTRAK_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$ZELTRAK_SOURCE/scripts/lib/xvfb.sh"
OSC_PORT=7000
SCREEN_W=1920
SCREEN_H=1080

work=$(mktemp -d)
pids=()
# Settings the program remembers stay inside the test, and none from an earlier run come in.
export XDG_CONFIG_HOME=$work/config

cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    timeout 5 tail --pid="${pids[i]}" -f /dev/null 2>/dev/null || kill -9 "${pids[i]}" 2>/dev/null || true
  done
  xvfb_stop  # after its clients
  rm -rf "$work"
}
trap cleanup EXIT

source "$ZELTRAK_SOURCE/tests/lib/checks.sh"
PROGRAM_OUTPUT=$work/zeltrak.log

# Polls CONDITION (a command) every 0.05 s for at most SECONDS.
wait_until() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  while ((tries-- > 0)); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# start_user_session: a private XDG_RUNTIME_DIR and home for the desktop side, which runs as
# nobody when the test runs as root (compositors refuse root): "${as_user[@]}" "${user_env[@]}"
# CMD runs CMD there.
start_user_session() {
  chmod 711 "$work"
  runtime="$work/runtime"
  mkdir -m 700 "$runtime" "$work/home"
  as_user=()
  if [[ $(id -u) -eq 0 ]]; then
    chown 65534:65534 "$runtime" "$work/home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  user_env=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$runtime")
}

udp_port_bound() { [[ -n "$(ss -Huln "sport = :$OSC_PORT" 2>/dev/null)" ]]; }

start_display() { xvfb_start "${SCREEN_W}x${SCREEN_H}x24" || fail "no virtual X display"; }

# Starts zeltrak with the given options and waits until its window shows and it listens on
# OSC_PORT; ZELTRAK_WINDOW is its window's id, ZELTRAK_PID its process.
start_zeltrak() {
  [[ -x "$ZELTRAK_BIN/zeltrak" ]] || fail "$ZELTRAK_BIN/zeltrak is not built"
  if udp_port_bound; then
    fail "UDP port $OSC_PORT is already in use before start; stop whatever holds it" \
      "($(ss -Hulnp "sport = :$OSC_PORT" | head -n1)) and run again"
  fi
  "$ZELTRAK_BIN/zeltrak" "$@" >"$work/zeltrak.log" 2>&1 &
  pids+=($!)
  ZELTRAK_PID=$!
  local zpid=$!
  find_window() {
    ZELTRAK_WINDOW=$(xdotool search --onlyvisible --name '^Zeltrak$' 2>/dev/null | head -n1)
    [[ -n "$ZELTRAK_WINDOW" ]]
  }
  wait_until 20 find_window || fail "no visible window named Zeltrak within 20 s"
  wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
  kill -0 "$zpid" 2>/dev/null || fail "zeltrak ended"
  # No window manager here: put the window in the top-left corner, out of the client's way.
  xdotool windowmove "$ZELTRAK_WINDOW" 0 0
  at_origin() { xdotool getwindowgeometry "$ZELTRAK_WINDOW" | grep -q 'Position: 0,0 '; }
  wait_until 5 at_origin || fail "cannot move the Zeltrak window to the top-left corner"
}

# Clicks "Cursorcontrol": the check box at 200,16 (121 x 17) of the group "Function ", whose top
# is 112 in the window's client area.
click_cursorcontrol() {
  xdotool mousemove --window "$ZELTRAK_WINDOW" 210 136 click 1
}

# The same click with the X client in front: the click gives Zeltrak's window the keyboard focus
# until the client takes it back, and Qt counts the window active a little longer, while key
# commands are kept from it. Waits until a sentinel reaches the client again, so the keys a test
# sends next are not lost to that moment.
toggle_cursorcontrol() {
  click_cursorcontrol
  local from tries=20
  from=$(client_lines)
  while ((tries-- > 0)); do
    osc /KEY/DOWN/90
    osc /KEY/UP/90
    if wait_until 1 client_has_since "$from" '^KeyRelease z'; then return 0; fi
  done
  fail "key commands did not reach the X client again after the click on Cursorcontrol"
}

# Starts the watching X client on the part of the screen right of x=400; the text its key
# presses type goes to $work/typed.
start_xclient() {
  g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/input_xclient.cpp" -lX11 \
    -o "$work/input_xclient" || fail "cannot build the X client"
  : >"$work/typed"
  "$work/input_xclient" 400 0 $((SCREEN_W - 400)) $SCREEN_H 250 "$work/typed" \
    >"$work/xclient.log" 2>&1 &
  pids+=($!)
  wait_until 10 grep -q READY "$work/xclient.log" || fail "the X client did not come up"
}

osc() { oscsend 127.0.0.1 "$OSC_PORT" "$@"; }

# Sends each command of a list joined by ";", its words as oscsend's arguments.
osc_each() {
  local list command argv
  IFS=';' read -ra list <<<"$1"
  for command in "${list[@]}"; do
    read -ra argv <<<"$command"
    osc "${argv[@]}"
  done
}

# check_places WHAT COMMANDS PLACES WHERE: sends each command of COMMANDS (";" between, its
# words as oscsend's arguments) and checks that WHERE (a command) then prints the matching entry
# of PLACES.
check_places() {
  local what=$1 where=$4 list places argv i
  IFS=';' read -ra list <<<"$2"
  IFS=';' read -ra places <<<"$3"
  for i in "${!list[@]}"; do
    read -ra argv <<<"${list[i]}"
    osc "${argv[@]}"
    wait_until 10 eval '[[ "$('"$where"')" == "${places[i]}" ]]' || true
    check "$what: ${list[i]}" "${places[i]}" "$("$where")"
  done
}

# stop_zeltrak [PID]: ends the zeltrak of process PID (default ZELTRAK_PID) and waits until it
# is gone and its port is free.
stop_zeltrak() {
  local pid=${1:-$ZELTRAK_PID}
  kill "$pid"
  wait_until 10 eval '! kill -0 '"$pid"' 2>/dev/null' || fail "zeltrak did not end"
  wait_until 10 eval '! udp_port_bound' || fail "zeltrak's port stays bound"
}

client_lines() { wc -l <"$work/xclient.log"; }

client_has_since() { tail -n +$(($1 + 1)) "$work/xclient.log" | grep -q "$2"; }

# Sends the sentinel key (Z, virtual key 90) and waits until the client saw its release. The
# datagrams are handled in order, so everything sent before it has then reached the desktop.
# Run it in the test's own shell (not inside $(...)), so that a missing sentinel ends the test.
await_sentinel() {
  osc /KEY/DOWN/90
  osc /KEY/UP/90
  wait_until 10 client_has_since "$1" '^KeyRelease z' || fail "the sentinel key did not arrive"
}

# The client's lines after line FROM, without the sentinel's own two.
lines_since() {
  tail -n +$(($1 + 1)) "$work/xclient.log" | grep -v -e '^KeyPress z' -e '^KeyRelease z' || true
}

# Reads cases "what|commands|events" from standard input: for each, the pointer is put at
# 960 540, the commands are sent (osc_each), and the client must see those events, in order
# (printf %b: \n between them).
check_event_cases() {
  local what commands expected from
  while IFS='|' read -r what commands expected; do
    move_pointer 960 540
    from=$(client_lines)
    osc_each "$commands"
    await_sentinel "$from"
    check "$what" "$(printf '%b' "$expected")" "$(lines_since "$from")"
  done
}

pointer() {
  local out
  out=$(xdotool getmouselocation --shell)
  eval "$out"
  echo "$X $Y"
}

pointer_at() { [[ "$(pointer)" == "$1 $2" ]]; }

# Puts the real pointer at X Y. (xdotool's own --sync waits long when the pointer is already
# there, so the arrival is polled here.)
move_pointer() {
  xdotool mousemove "$1" "$2"
  wait_until 5 pointer_at "$1" "$2" || fail "the pointer did not reach $1 $2"
}
