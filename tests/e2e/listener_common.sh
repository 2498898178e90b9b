# Shared steps of the listener end-to-end tests: a private virtual X display, the built
# program on it, bounded waits, and cleanup on every exit. Sourced, not run.

set -euo pipefail

: "${ZELTRAK_BIN:?ZELTRAK_BIN must name the folder of the built programs}"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool oscsend ss; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test)"
done
[[ -x "${ZELTRAK_BIN}/zeltrak" ]] || fail "${ZELTRAK_BIN}/zeltrak has not been built"

# Settings the program remembers stay inside the test, and none from an earlier run come in.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME

zeltrak_pid=""
cleanup() {
  if [[ -n "$zeltrak_pid" ]]; then kill "$zeltrak_pid" 2>/dev/null || true; fi
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$XDG_CONFIG_HOME"
}
trap cleanup EXIT

# Runs a check up to `tries` times, 0.1 s apart; true as soon as it passes.
wait_for() {
  local tries=$1
  shift
  for ((i = 0; i < tries; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

udp_port_bound() { ss -Hlun "sport = :$1" | grep -q .; }

start_display() { xvfb_start 1920x1080x24 || fail "no virtual X display"; }

# Starts the program and sets `window` to its main window's id.
start_zeltrak() {
  "${ZELTRAK_BIN}/zeltrak" >"${TMPDIR:-/tmp}/zeltrak-e2e-$$.log" 2>&1 &
  zeltrak_pid=$!
  window=""
  find_window() { window=$(xdotool search --name '^Zeltrak$' 2>/dev/null | head -n 1) && [[ -n "$window" ]]; }
  wait_for 100 find_window || fail "the Zeltrak window did not appear"
}

# Clicks at a point of the main window's client area.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.2
}

mouse_at() {
  local expected="x:$1 y:$2"
  [[ "$(xdotool getmouselocation | cut -d' ' -f1-2)" == "$expected" ]]
}

# Designed places of the controls, in main-window coordinates (function group at top 112).
CURSORCONTROL_X=208 CURSORCONTROL_Y=136
EDIT1_X=130 EDIT1_Y=146
SETPORT_X=45 SETPORT_Y=147
