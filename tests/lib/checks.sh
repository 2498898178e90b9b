# shellcheck shell=bash
# How the end-to-end tests report (sourced, not run), on Linux and under Wine alike.
#   check NAME EXPECTED ACTUAL   one comparison, reported; the test fails at the end if any did
#   fail MESSAGE                 stops the test at once, showing the last lines the program under
#                                test wrote to the file PROGRAM_OUTPUT names, if it wrote any
#   finish                       the verdict: exit status 1 if any check failed

failures=0
check() {
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAIL: $1" >&2
    echo "  expected: $(printf '%q' "$2")" >&2
    echo "  actual:   $(printf '%q' "$3")" >&2
    failures=$((failures + 1))
  fi
}

fail() {
  echo "FAIL: $*" >&2
  if [[ -n "${PROGRAM_OUTPUT:-}" && -s "$PROGRAM_OUTPUT" ]]; then
    echo "--- the program under test wrote:" >&2
    tail -n 20 "$PROGRAM_OUTPUT" >&2
  fi
  exit 1
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
