# shellcheck shell=bash
# Shared steps of the tests of the Windows programs under Wine (sourced, not run). The sourcing
# script runs again inside a mount and network namespace of its own: a private /tmp/.X11-unix
# (Xvfb writes no lock file, so display numbers would collide), only the loopback interface,
# and a wineserver started inside, since Wine's sockets are made by its server. Every wait is
# bounded; everything started here ends on exit.
#
#   WINDOWS_BIN      folder of the built .exe files (zeltrak.exe, win32_probe.exe)
#   WINEPREFIX       the Wine prefix; made on first use (about 15 s), shared by the cases
#
#   wine_start                 Xvfb, the prefix, the wineserver; WINE names the loader
#   probe ARGS...              runs win32_probe.exe (window reading and input logging)
#   start_zeltrak ARGS...      starts zeltrak.exe, waits for its window; ZELTRAK_PID
#   stop_zeltrak               closes its window, waits for the end; ZELTRAK_STATUS
#   wait_until SECONDS COMMAND...; check, fail and finish from tests/lib/checks.sh

set -euo pipefail
if [[ "${ZELTRAK_WINE_NAMESPACE:-}" != 1 ]]; then
  exec env ZELTRAK_WINE_NAMESPACE=1 unshare -n -m --propagation private bash "$0" "$@"
fi
mount -t tmpfs tmpfs /tmp/.X11-unix
ip link set lo up

: "${WINDOWS_BIN:?WINDOWS_BIN must name the folder of the built Windows programs}"
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
ZELTRAK_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ZELTRAK_SOURCE/scripts/lib/xvfb.sh"
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C TZ=UTC
SCREEN_W=1920
SCREEN_H=1080

work=$(mktemp -d)
pids=()
ZELTRAK_PID=
ZELTRAK_STATUS=

cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  timeout 30 "$WINESERVER" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do
    timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  done
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

source "$ZELTRAK_SOURCE/tests/lib/checks.sh"
PROGRAM_OUTPUT=$work/zeltrak.err
# Polls COMMAND every 0.1 s until it succeeds or SECONDS have passed.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  while ((SECONDS < deadline)); do
    if "$@" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

wine_start() {
  xvfb_start "${SCREEN_W}x${SCREEN_H}x24" || fail "no virtual X display"
  mkdir -p "$WINEPREFIX"
  # Inside this namespace, and alive between the programs.
  "$WINESERVER" -p 60 || fail "wineserver did not start"
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "making the Wine prefix $WINEPREFIX (about 15 s)"
    timeout 180 "$WINE" wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
  fi
  # A crash ends the program instead of waiting in a dialog.
  timeout 60 "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
    /d 0 /f >/dev/null 2>&1 || fail "cannot set ShowCrashDialog"
  # No settings an earlier test left in the shared prefix.
  forget_settings
}

SETTINGS_KEY='HKCU\Software\Zeltrak'
forget_settings() { timeout 60 "$WINE" reg delete "$SETTINGS_KEY" /f >/dev/null 2>&1 || true; }

probe() { timeout 30 "$WINE" "$WINDOWS_BIN/win32_probe.exe" "$@" | tr -d '\r'; }
# The Windows name of a Linux path: Wine shows the root as drive Z:.
winepath_of() { local path=${1//\//\\}; echo "Z:$path"; }

# The controls of the main window by id: the layout's roles in order, from 100.
ID_PORT=106
ID_SET_PORT=114
ID_PORT_ENTRY=115
ID_CURSOR_CONTROL=116
ID_MONITOR=117
ID_X_SOURCE=119
ID_LEFT_SOURCE=123
ID_LOG=131
# Added beside the designed controls.
ID_MAPPINGS=200

# Shown once the model has started and filled its controls.
zeltrak_window_shown() { probe shown Zeltrak; }

start_zeltrak() {
  "$WINE" "$WINDOWS_BIN/zeltrak.exe" "$@" >"$work/zeltrak.out" 2>"$work/zeltrak.err" &
  ZELTRAK_PID=$!
  pids+=("$ZELTRAK_PID")
  wait_until 60 zeltrak_window_shown || fail "zeltrak.exe $* showed no window"
}

# Closes the window as its user would and waits until the program has ended.
stop_zeltrak() {
  probe close Zeltrak >/dev/null || true
  ZELTRAK_STATUS=timeout
  if timeout 20 tail --pid="$ZELTRAK_PID" -f /dev/null; then
    ZELTRAK_STATUS=0
    wait "$ZELTRAK_PID" || ZELTRAK_STATUS=$?
  fi
}

log_text() { probe text Zeltrak "$ID_LOG"; }
