# shellcheck shell=bash
# A private virtual X display (sourced, not run), for the end-to-end tests, the package check
# and scripts/run. Xvfb chooses a free display number itself and writes it to a descriptor once
# it accepts connections, so two starts at the same moment never race for one number.
#
#   xvfb_start [SCREEN]  starts Xvfb with SCREEN (default 1920x1080x24, 96 dpi), waits at most
#                        10 s, exports DISPLAY and sets XVFB_PID; on failure says why on standard
#                        error and returns 1
#   xvfb_stop            ends it again (harmless when none was started); call it from the
#                        caller's exit trap

XVFB_PID=
XVFB_DIR=

xvfb_start() {
  local screen=${1:-1920x1080x24}
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed (scripts/deps --test)" >&2
    return 1
  fi
  XVFB_DIR=$(mktemp -d)
  # A descriptor of our own for the number, so none the caller uses is taken over.
  local fd
  exec {fd}>"$XVFB_DIR/display"
  Xvfb -displayfd "$fd" -screen 0 "$screen" -dpi 96 -nolisten tcp -noreset \
    >"$XVFB_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec {fd}>&-
  # The number is complete once its line feed is written; `read` succeeds only then.
  local number='' tries=200
  until IFS= read -r number <"$XVFB_DIR/display" 2>/dev/null && [[ -n "$number" ]]; do
    if ((tries-- == 0)) || ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start: $(tail -n 5 "$XVFB_DIR/xvfb.log")" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$number"
}

xvfb_stop() {
  if [[ -n "$XVFB_PID" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    timeout 5 tail --pid="$XVFB_PID" -f /dev/null 2>/dev/null || kill -9 "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
  if [[ -n "$XVFB_DIR" ]]; then
    rm -rf "$XVFB_DIR"
    XVFB_DIR=
  fi
}
