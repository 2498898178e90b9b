#!/usr/bin/env bash
# Started where no display can be reached, zeltrak says which display it tried on standard
# error and ends with status 1, instead of Qt's abort.
set -euo pipefail
: "${ZELTRAK_BIN:?ZELTRAK_BIN must name the folder of the built programs}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A display number nobody serves here.
n=300
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done

failures=0
while IFS='|' read -r what environment said; do
  read -ra settings <<<"${environment//@N@/$n}"
  set +e
  timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" \
    "$ZELTRAK_BIN/zeltrak" >"$work/out" 2>"$work/err"
  status=$?
  set -e
  said=${said//@N@/$n}
  if [[ $status -ne 1 ]] || ! grep -qF -- "zeltrak: cannot reach a display: $said" "$work/err" ||
    grep -q 'Reinstalling' "$work/err"; then
    echo "FAIL: $what: status $status, standard error:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
done <<'CASES'
X display that is not there|DISPLAY=:@N@|no X server at DISPLAY=:@N@
no display variable at all|XDG_SESSION_TYPE=x11|no X server (DISPLAY is not set)
Wayland session without its compositor|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=zeltrak-none-@N@ XDG_RUNTIME_DIR=/nonexistent|no Wayland compositor at WAYLAND_DISPLAY=zeltrak-none-@N@
CASES
((failures == 0)) || exit 1
echo "all checks passed"
